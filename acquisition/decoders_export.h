#pragma once
// The decoders are one shared library (vesto_decoders) so the eight channel
// decoders and the two resampling operations can be called by name from
// outside the program. It is built with hidden visibility; only what carries
// this mark is exported.
#if defined(__GNUC__)
#define VESTO_DECODERS_API __attribute__((visibility("default")))
#else
#define VESTO_DECODERS_API
#endif
