#include <cstdio>
#include <cstring>

// FIXME: the real entry (window, start-up, message loop) replaces this.
int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--version")) {
            std::printf("kiv %s\n", KIV_VERSION);
            return 0;
        }
        if (!std::strcmp(argv[i], "--help")) {
            std::printf("usage: kiv [--music DIR] [--display WxH] [--headless] [--version] [--help]\n");
            return 0;
        }
    }
    return 0;
}
