/*
 * Answers V4L2 ioctls for a pretend capture device by handling umockdev's "handle-ioctl" signal. A
 * request is first looked up by argument size, which filters out unsupported ones and says how
 * much client memory to resolve; the matching member then reads or fills that structure, and its
 * bool becomes the ioctl's result. The format list stays as constructed, so the mutex covers just
 * the control table and the write log, which a test may read while another thread serves requests.
 */
#include "EmulatedVideoNode.h"

#include <linux/videodev2.h>

#include <cerrno>
#include <cstring>

EmulatedVideoNode::EmulatedVideoNode(std::vector<Format> formats, std::map<uint32_t, Control> controls)
    : m_handler(umockdev_ioctl_base_new()), m_formats(std::move(formats)), m_controls(std::move(controls))
{
    // The signal carries a raw this pointer, so the node must stay at one address while the
    // handler can fire.
    g_signal_connect(m_handler, "handle-ioctl", G_CALLBACK(&EmulatedVideoNode::handleIoctl), this);
}

EmulatedVideoNode::~EmulatedVideoNode()
{
    g_object_unref(m_handler);
}

std::vector<std::pair<uint32_t, int32_t>> EmulatedVideoNode::writes() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_writes;
}

namespace {

// Zero doubles as "not supported". A request added here also needs a case in handleIoctl, or it
// would report success with its argument untouched.
size_t argumentSize(unsigned long request)
{
    switch (request) {
    case VIDIOC_QUERYCAP: return sizeof(v4l2_capability);
    case VIDIOC_ENUM_FMT: return sizeof(v4l2_fmtdesc);
    case VIDIOC_ENUM_FRAMESIZES: return sizeof(v4l2_frmsizeenum);
    case VIDIOC_QUERYCTRL: return sizeof(v4l2_queryctrl);
    case VIDIOC_G_CTRL: case VIDIOC_S_CTRL: return sizeof(v4l2_control);
    default: return 0;
    }
}

void describeCapabilities(void* argument)
{
    auto* caps = static_cast<v4l2_capability*>(argument);
    // Clearing first leaves the bytes after both short strings, and the remaining fields, at zero.
    std::memset(caps, 0, sizeof *caps);
    std::strcpy(reinterpret_cast<char*>(caps->driver), "uvcvideo");
    std::strcpy(reinterpret_cast<char*>(caps->card), "Emulated Microscope");
    caps->device_caps = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING;
    caps->capabilities = caps->device_caps | V4L2_CAP_DEVICE_CAPS;
}

}  // namespace

gboolean EmulatedVideoNode::handleIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer self)
{
    const unsigned long request = umockdev_ioctl_client_get_request(client);
    const size_t size = argumentSize(request);
    if (size == 0) {
        // ENOTTY is the usual answer for an ioctl a driver does not implement. Returning TRUE
        // tells umockdev the request has been dealt with, even when it failed.
        umockdev_ioctl_client_complete(client, -1, ENOTTY);
        return TRUE;
    }
    UMockdevIoctlData* data = umockdev_ioctl_data_resolve(umockdev_ioctl_client_get_arg(client), 0, size, nullptr);
    void* argument = data->data;
    auto* node = static_cast<EmulatedVideoNode*>(self);
    bool ok = true;
    switch (request) {
    case VIDIOC_QUERYCAP: describeCapabilities(argument); break;
    case VIDIOC_ENUM_FMT: ok = node->enumerateFormat(argument); break;
    case VIDIOC_ENUM_FRAMESIZES: ok = node->enumerateSize(argument); break;
    case VIDIOC_QUERYCTRL: ok = node->queryControl(argument); break;
    case VIDIOC_G_CTRL: ok = node->getControl(argument); break;
    case VIDIOC_S_CTRL: ok = node->setControl(argument); break;
    }
    umockdev_ioctl_client_complete(client, ok ? 0 : -1, ok ? 0 : EINVAL);
    return TRUE;
}

bool EmulatedVideoNode::enumerateFormat(void* argument)
{
    auto* description = static_cast<v4l2_fmtdesc*>(argument);
    // Clients count up from index 0 until EINVAL, so one format means index 0 succeeds and index 1
    // ends the enumeration.
    if (description->index >= m_formats.size())
        return false;
    description->pixelformat = m_formats[description->index].fourcc;
    return true;
}

bool EmulatedVideoNode::enumerateSize(void* argument)
{
    auto* size = static_cast<v4l2_frmsizeenum*>(argument);
    for (const Format& format : m_formats) {
        if (format.fourcc != size->pixel_format || size->index >= format.sizes.size())
            continue;
        size->type = V4L2_FRMSIZE_TYPE_DISCRETE;
        size->discrete.width = format.sizes[size->index].first;
        size->discrete.height = format.sizes[size->index].second;
        return true;
    }
    return false;
}

bool EmulatedVideoNode::queryControl(void* argument)
{
    auto* query = static_cast<v4l2_queryctrl*>(argument);
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_controls.find(query->id);
    if (found == m_controls.end())
        return false;
    query->minimum = found->second.minimum;
    query->maximum = found->second.maximum;
    return true;
}

bool EmulatedVideoNode::getControl(void* argument)
{
    auto* control = static_cast<v4l2_control*>(argument);
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_controls.find(control->id);
    if (found == m_controls.end())
        return false;
    control->value = found->second.value;
    return true;
}

bool EmulatedVideoNode::setControl(void* argument)
{
    const auto* control = static_cast<const v4l2_control*>(argument);
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_controls.find(control->id);
    if (found == m_controls.end())
        return false;
    found->second.value = control->value;
    // Logged under the same lock as the table update, so both change together. Repeated values are
    // logged again; an unknown id returns earlier and leaves no entry.
    m_writes.emplace_back(control->id, control->value);
    return true;
}
