/*
 * Sets the page up through open_page and returns; browser callbacks do the rest.
 */
#include "page/startup.h"

int main() { lightshow::open_page(); }
