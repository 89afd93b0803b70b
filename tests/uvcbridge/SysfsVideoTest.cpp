// Reading video nodes and their USB identity from a sysfs tree.
#include "capture/SysfsVideo.h"

#include <gtest/gtest.h>

using uvcbridge::listSysfsVideoNodes;
using uvcbridge::SysfsVideoNode;

namespace {

const std::string kSysRoot = std::string(KORVEX_FIXTURES_DIR) + "/uvcbridge/sys";

TEST(UvcSysfsVideoTest, ReadsUsbIdentityOfEachNodeInNumberOrder)
{
    // The second argument is just the prefix for devicePath; names and ids are read from the
    // fixture tree.
    const std::vector<SysfsVideoNode> nodes = listSysfsVideoNodes(kSysRoot, "/devroot");
    ASSERT_EQ(nodes.size(), 3u);
    EXPECT_EQ(nodes[0].nodeName, "video0");
    EXPECT_EQ(nodes[1].nodeName, "video1");
    EXPECT_EQ(nodes[2].nodeName, "video10");

    const SysfsVideoNode& camera = nodes[0];
    EXPECT_EQ(camera.devicePath, "/devroot/video0");
    EXPECT_EQ(camera.name, "USB Microscope: Camera");
    EXPECT_EQ(camera.vendorId, 0x0AC8);
    EXPECT_EQ(camera.productId, 0xE301);
    EXPECT_EQ(camera.busNumber, 1);
    EXPECT_EQ(camera.deviceAddress, 5);
    EXPECT_EQ(camera.busPath, "1-2");
    EXPECT_EQ(camera.streamIndex, 0);
    // Both nodes belong to one camera and share its vendor id, so the stream index is what tells
    // them apart.
    EXPECT_EQ(nodes[1].streamIndex, 1) << "the metadata node of the same camera";
    EXPECT_EQ(nodes[1].vendorId, 0x0AC8);
}

TEST(UvcSysfsVideoTest, NodesOutsideUsbHaveNoIdentity)
{
    const std::vector<SysfsVideoNode> nodes = listSysfsVideoNodes(kSysRoot, "/dev");
    ASSERT_EQ(nodes.size(), 3u);
    EXPECT_EQ(nodes[2].name, "vivid");
    // A node without a USB parent is still listed with its name; -1 and an empty bus path mark the
    // identity as absent.
    EXPECT_EQ(nodes[2].vendorId, -1);
    EXPECT_EQ(nodes[2].productId, -1);
    EXPECT_EQ(nodes[2].busPath, "");
}

TEST(UvcSysfsVideoTest, MissingTreeGivesNoNodes)
{
    // A missing directory counts as having no cameras, not as an error.
    EXPECT_TRUE(listSysfsVideoNodes(kSysRoot + "/nonexistent").empty());
}

TEST(UvcSysfsVideoTest, ModelIdentityUsesDecimalIds)
{
    // The ids are printed in decimal: 0x0AC8 is 2760 and 0xE301 is 58113.
    EXPECT_EQ(uvcbridge::uvcModelIdentity(0x0AC8, 0xE301), "UVC Camera VendorID_2760 ProductID_58113");
}

}  // namespace
