/*
 * Hands over to open_web_page, which registers the callbacks that run the show.
 */
#include "page/web_startup.h"

int main() { lightshow::open_web_page(); }
