/*
 * Prepares the page and returns; viewings start later, from its start callback.
 */
#include "show/web_startup.h"

int main() { lightshow::open_web_page(); }
