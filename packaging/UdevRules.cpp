// Writes the udev rule that lets the user at the seat open the supported USB
// cameras, straight from the model table the control path uses, so a camera added
// to the table is also reachable without root. Given a second file, it also writes
// the AppStream modalias lines of the same cameras, with which software centres
// offer Korvex when one is plugged in.
#include "UsbModelTables.h"

#include <cstdio>
#include <set>
#include <utility>

namespace {

bool finish(std::FILE* out)
{
    const bool ok = std::ferror(out) == 0;
    return std::fclose(out) == 0 && ok;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s <rules file> [<AppStream modalias file>]\n", argv[0]);
        return 2;
    }
    std::FILE* out = std::fopen(argv[1], "w");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    std::FILE* aliases = nullptr;
    if (argc == 3 && !(aliases = std::fopen(argv[2], "w"))) {
        std::perror(argv[2]);
        std::fclose(out);
        return 1;
    }
    std::fputs("# Korvex: the logged-in user may open the supported USB microscope cameras,\n"
               "# so their controls work without root. Generated from the camera model table.\n",
               out);
    // The table may list a camera twice; one rule each is enough.
    std::set<std::pair<int, int>> written;
    for (const uvcbridge::UsbModel& model : uvcbridge::g_UVCCamVidPids) {
        if (!written.insert({model.wVendorID, model.wProductID}).second)
            continue;
        // sysfs spells the ids as four lower-case hex digits.
        std::fprintf(out,
                     "SUBSYSTEM==\"usb\", ENV{DEVTYPE}==\"usb_device\", "
                     "ATTR{idVendor}==\"%04x\", ATTR{idProduct}==\"%04x\", TAG+=\"uaccess\"\n",
                     model.wVendorID, model.wProductID);
        // The kernel's modalias spells them in upper case.
        if (aliases)
            std::fprintf(aliases, "    <modalias>usb:v%04Xp%04Xd*</modalias>\n", model.wVendorID, model.wProductID);
    }
    const bool ok = finish(out);
    return (!aliases || finish(aliases)) && ok ? 0 : 1;
}
