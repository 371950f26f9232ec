#include "desktop/startup.h"

int main() { return lightshow::run_lightshow(); }
