// Leaks that LeakSanitizer finds inside the libraries under GStreamer, not
// in kiv: GLib keeps a buffer from its library constructor that LSan cannot
// see a pointer to, and gst-libav 1.22's MP3 decoder drops the side data it
// attaches to every packet it hands to libavcodec. Both are outside our
// reach; anything of ours still counts.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:_dl_init\n"
           "leak:av_packet_new_side_data\n"
           "leak:av_packet_add_side_data\n";
}

// Those libraries are built without frame pointers, so the fast unwinder
// stops at their first frame and the suppressions above would never match.
extern "C" const char* __asan_default_options()
{
    return "fast_unwind_on_malloc=0";
}
