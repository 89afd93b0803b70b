// A V4L2 capture node for the umockdev test bed: capabilities, formats and
// frame sizes, and a few controls whose writes are recorded.
#pragma once

#include <umockdev.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

class EmulatedVideoNode {
public:
    struct Control {
        int32_t minimum;
        int32_t maximum;
        int32_t value;
    };
    struct Format {
        uint32_t fourcc;
        std::vector<std::pair<uint32_t, uint32_t>> sizes;
    };

    EmulatedVideoNode(std::vector<Format> formats, std::map<uint32_t, Control> controls);
    ~EmulatedVideoNode();
    EmulatedVideoNode(const EmulatedVideoNode&) = delete;
    EmulatedVideoNode& operator=(const EmulatedVideoNode&) = delete;

    UMockdevIoctlBase* handler() { return m_handler; }
    // Every VIDIOC_S_CTRL as (control id, value).
    std::vector<std::pair<uint32_t, int32_t>> writes() const;

private:
    static gboolean handleIoctl(UMockdevIoctlBase* handler, UMockdevIoctlClient* client, gpointer self);
    bool answer(unsigned long request, UMockdevIoctlClient* client);
    bool enumerateFormat(void* argument);
    bool enumerateSize(void* argument);
    bool queryControl(void* argument);
    bool getControl(void* argument);
    bool setControl(void* argument);

    UMockdevIoctlBase* m_handler;
    std::vector<Format> m_formats;
    mutable std::mutex m_mutex;
    std::map<uint32_t, Control> m_controls;
    std::vector<std::pair<uint32_t, int32_t>> m_writes;
};
