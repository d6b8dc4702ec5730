// dvcsamples <folder>: writes the sample PLC information files into the
// folder (for a program's PLCFiles folder) and lists their names.
#include <cstdio>

#include "tests/support/dvcsamples/dvc_samples.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: dvcsamples <folder>\n");
        return 2;
    }
    if (!WriteDvcSamples(argv[1])) {
        std::fprintf(stderr, "dvcsamples: cannot write into %s\n", argv[1]);
        return 1;
    }
    for (const DvcSample& sample : DvcSamples())
        std::printf("%s\n", sample.fileName.c_str());
    return 0;
}
