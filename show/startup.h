#pragma once

// Starts the show and runs it to its end. Returns the process exit status.
int run_lightshow();
