// A flash report as a picture: flashes per second over the whole clip, the limit of three drawn
// across, the seconds that fail in red. Drawn with the show's own drawing layer, off screen.
#pragma once

#include "flashes/analyzer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace lightshow {

inline constexpr int plot_width = 1024, plot_height = 400;

// RGB rows, plot_width x plot_height.
std::vector<uint8_t> flash_plot(const flashes::Report& report, const std::string& title);

}  // namespace lightshow
