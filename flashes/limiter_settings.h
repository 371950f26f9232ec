// Every number the gentle mode's flash limiter is tuned by, each with its reason: its geometry,
// its budgets and the margins it keeps on the rule of flash_rules.h. Nothing here is a limit of
// the rule itself (those are in flash_rules.h); these are how the limiter keeps within them.
#pragma once

#include "flashes/flash_rules.h"

namespace lightshow::flashes::limiter {

// A block of this many pixels across decides: the finest area the analyzer's deciding readings
// read (Reading::finest), over 0.1 degree of the eye.
inline constexpr int block = 4;
// A group of this many blocks across counts its own transitions, as the analyzer's local readings
// do from 16x16 pixels (Reading::finest_local): half a degree of the eye.
inline constexpr int group = 4;
// The pixels are shown in tiles this wide: a tile where no block may hold (its own or a neighbour's
// hold reaching into it) is shown as drawn without the held pixels' work, which comes to nothing
// there; the picture is the same.
inline constexpr int tile = 64;

// Transitions a block, group or held pixel may make in any second: one short of the rule's six,
// leaving room for the change to the held colours when a hold starts.
inline constexpr int budget = max_transitions - 1;
// A block's transitions count in a frame where at least this share of the blocks would make one,
// as the analyzer counts them together.
inline constexpr float counted_share = float(min_area);
// Blocks may go over their budget while those that have in the last second, with those that would
// now, stay under this share: an area that small may flash, so that a small flickering thing in a
// safe second is shown as drawn; a twentieth of the picture short of the flashing area.
inline constexpr float excess_share = float(min_area) - 0.05f;
// Groups may go over theirs while those whose last second as drawn holds more than their budget
// stay under a quarter by each reading, as the analyzer's local readings find the picture as drawn.
inline constexpr float group_over_share = float(min_area);
// The limiter counts a transition a little more readily than the analyzer, so that no rounding
// (of the picture's 16-bit colours, of the video's coding) lets one through uncounted.
inline constexpr float count_margin = 0.005f;
inline constexpr float count_change = min_change - count_margin;
inline constexpr float count_darker = darker_below + count_margin;
// The picture's transitions (a frame where a quarter of the blocks turn, whichever way each goes)
// it may show in any second, by each reading: one short of the rule's six, as its own blocks and
// groups (4x4 and 16x16 pixels) stand in for the analyzer's 8x8 and 16x16 blocks, which may turn in
// a frame where a few of its own fewer do.
inline constexpr int picture_budget = max_transitions - 1;
// A frame is a transition of the picture where this share of its blocks or of its groups turn: the
// analyzer's quarter, counted a little more readily, as transitions are.
inline constexpr float picture_share = float(min_area) - count_margin;

// A held pixel that has made its budget in the last second is held this short of another
// transition: its shown colour is rounded to the picture's 16 bits, up to half a 5-bit level.
inline constexpr float held_change = min_change - 0.02f;
// The running mean of the drawn colour, which a held pixel shows, follows about a fifth of a second.
inline constexpr float mean_weight = 1.0f / 12;
// A held area eases back to the drawn picture over half a second from the last frame that held it:
// holds start on the second that ends now, which the analyzer files under the second of its middle,
// so that a longer hold would reach into a calm second after it.
inline constexpr float ease_frames = frames_per_second / 2.0f;
// A held block settles at least as long as its neighbours, less this: a held area lets go over
// about five blocks around, so that it is held whole, with no edge where blocks meet.
inline constexpr float spread_frames = 6;
// A held area settles for longer while the drawn light flickers on: while it has turned within
// the most frames between transitions, on average, of a light over its budget.
inline constexpr float flicker_frames = float(frames_per_second) / max_transitions;

}  // namespace lightshow::flashes::limiter
