#pragma once
// Clips of one solid colour and one pure tone, made at test time with the ffmpeg command, so that a
// sampled pixel and a measured frequency tell which clip plays at a program time. Each distinct
// clip is made once per test program run, in the media fixture folder.
#include <string>

namespace tessatest {

// A MJPEG movie of `seconds` in the colour (an ffmpeg colour name or "0xRRGGBB") at 25 fps, with a
// 44.1 kHz mono sine of `frequency` Hz (0: no sound track). (.mov)
std::string ColourToneMovie(const std::string& colour, int width, int height, double seconds, int frequency);
// A 44.1 kHz mono sine of `frequency` Hz lasting `seconds`. (.wav)
std::string ToneSound(int frequency, double seconds);
// A still picture in the colour. (.png)
std::string ColourPicture(const std::string& colour, int width, int height);

// The strongest frequency (Hz, to within a few Hz) among `candidates` in mono samples at `rate`,
// by the Goertzel power of each; 0 when every candidate is below `minimumPower` (silence).
int DominantTone(const float* samples, int count, int rate, const int* candidates, int candidateCount,
                 double minimumPower = 1.0);

}  // namespace tessatest
