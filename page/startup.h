// The web page's start-up: the track decoded while the page waits, the viewer's choice, each
// viewing run on the browser's animation frames.
#pragma once

namespace lightshow {

// Opens the show as a web page: decodes the track the page carries while it waits, then plays
// a viewing at each click, paced by the browser's animation frames and the music's clock.
void open_page();

}  // namespace lightshow
