// Clock, sleep and the program's pseudo-random generator. Any thread may read the clock and sleep;
// the generator belongs to the main thread.
#pragma once

namespace platform {

// Seconds since a fixed origin (the machine's boot), with sub-microsecond resolution.
double now();

// Yields the calling thread for about ms milliseconds.
void sleepMs(int ms);

// Seeds the generator with the integer part of a clock reading, then draws and discards one value.
void seed(double clockReading);

// A uniform value in [0, 1): the next 15-bit generator value divided by 32768.
double random();

// The raw 15-bit generator value 0..32767 that random() divides.
int random15();

}  // namespace platform
