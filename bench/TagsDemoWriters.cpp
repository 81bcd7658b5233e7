// The demo library's tone, tag and encoder helpers, built into the benchmark
// too, so that its files are made the same way as the demo library's.
#include "../tools/demo-library/CoverArt.cpp"
#include "../tools/demo-library/Encoders.cpp"
#include "../tools/demo-library/NativeEncoders.cpp"
#include "../tools/demo-library/TagWriter.cpp"
#include "../tools/demo-library/ToneWriter.cpp"
