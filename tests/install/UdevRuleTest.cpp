// The installed udev rule against the model table the USB control path uses: every
// supported camera is opened to the user at the seat, and nothing else is.
#include "UsbModelTables.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <utility>

namespace {

using ModelId = std::pair<unsigned, unsigned>;

std::string hexId(unsigned id)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04x", id);
    return text;
}

TEST(InstalledUdevRule, OpensExactlyTheCamerasOfTheModelTable)
{
    const char* path = std::getenv("KORVEX_INSTALLED_UDEV_RULE");
    ASSERT_NE(path, nullptr);
    std::ifstream rules(path);
    ASSERT_TRUE(rules) << "cannot read " << path;

    // udev compares with sysfs, which spells the ids as four lower-case hex digits; a
    // rule for the usb_device node is the one libusb opens.
    const std::regex rule(
        R"re(SUBSYSTEM=="usb", ENV\{DEVTYPE\}=="usb_device", ATTR\{idVendor\}=="([0-9a-f]{4})", )re"
        R"re(ATTR\{idProduct\}=="([0-9a-f]{4})", TAG\+="uaccess")re");
    std::set<ModelId> granted;
    std::string line;
    while (std::getline(rules, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::smatch ids;
        ASSERT_TRUE(std::regex_match(line, ids, rule)) << "not a camera rule: " << line;
        granted.insert({std::stoul(ids[1], nullptr, 16), std::stoul(ids[2], nullptr, 16)});
    }

    std::set<ModelId> table;
    for (const uvcbridge::UsbModel& model : uvcbridge::g_UVCCamVidPids) {
        table.insert({model.wVendorID, model.wProductID});
        EXPECT_EQ(granted.count({model.wVendorID, model.wProductID}), 1u)
            << "no rule for " << hexId(model.wVendorID) << ":" << hexId(model.wProductID);
    }
    for (const ModelId& id : granted)
        EXPECT_EQ(table.count(id), 1u) << "rule for " << hexId(id.first) << ":" << hexId(id.second)
                                       << ", which is not a supported camera";
}

}  // namespace
