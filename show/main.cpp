#include "show/startup.h"

int main() { return run_lightshow(); }
