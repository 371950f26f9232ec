/*
 * Runs the whole show; its result becomes the process exit status.
 */
#include "show/startup.h"

int main() { return lightshow::run_lightshow(); }
