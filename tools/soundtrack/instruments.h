// The soundtrack's instruments. Each renders one note into a buffer at a time in seconds.
#pragma once

#include "tools/soundtrack/dsp.h"

#include <initializer_list>

namespace lightshow::synth {

void kick(Stereo& out, double t, double gain);
void clap(Stereo& out, double t, double gain);
void hat(Stereo& out, double t, double gain, bool open, double pan);
void crash(Stereo& out, double t, double gain, double decay = 1.6);
void boom(Stereo& out, double t, double gain);  // sub-bass drop under the hits
void bass(Stereo& out, double t, double length, double note, double gain, double cutoff);
void pad(Stereo& out, double t, double length, std::initializer_list<int> notes, double gain, double cutoff_from,
         double cutoff_to);
void pluck(Stereo& out, double t, double note, double gain, double pan, double cutoff);
void lead(Stereo& out, double t, double length, double note, double gain);
void riser(Stereo& out, double from, double to, double gain);  // noise and a saw sweeping up
void swell(Stereo& out, double from, double to, double gain);  // a reversed cymbal into a hit
void drone(Stereo& out, double from, double to, double gain);  // dark held low saw, slowly filtered

}  // namespace lightshow::synth
