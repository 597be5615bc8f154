#pragma once
// Clips of one solid colour and one pure tone, made at test time with the ffmpeg command, so that a
// sampled pixel and a measured frequency tell which clip plays at a program time. Each distinct
// clip is made once per test program run, in the media fixture folder.
#include <string>

namespace tessatest {

// A MJPEG movie of `seconds` in the colour (an ffmpeg colour name or "0xRRGGBB") at 25 fps, with a
// 44.1 kHz mono sine of `frequency` Hz (0: no sound track). (.mov)
std::string ColourToneMovie(const std::string& colour, int width, int height, double seconds, int frequency);
// A MJPEG movie at `fps` whose every frame is one flat colour telling its frame number n (from 0):
// red 16 x (n mod 16), green 16 x (n / 16 mod 16), blue 16 x (n / 256), so a sampled pixel of a
// frame or a poster says which frame it is (FrameNumberOf). With a 44.1 kHz mono sine of
// `frequency` Hz (0: no sound track). (.mov)
std::string FrameNumberMovie(int fps, double seconds, int width, int height, int frequency = 0);
// The frame number a pixel of FrameNumberMovie stands for (each channel rounded to its step).
int FrameNumberOf(int red, int green, int blue);
// A 44.1 kHz mono sine of `frequency` Hz lasting `seconds`. (.wav)
std::string ToneSound(int frequency, double seconds);
// A still picture in the colour. (.png)
std::string ColourPicture(const std::string& colour, int width, int height);

// The strongest frequency (Hz, to within a few Hz) among `candidates` in mono samples at `rate`,
// by the Goertzel power of each; 0 when every candidate is below `minimumPower` (silence).
int DominantTone(const float* samples, int count, int rate, const int* candidates, int candidateCount,
                 double minimumPower = 1.0);

}  // namespace tessatest
