// Linked into every test program: a test started by hand, outside ctest, must not
// watch the users' default WiFi camera address either.
#include <cstdlib>

namespace {

const bool wifiAddressOnLoopback = [] {
    setenv("KORVEX_WIFI_ADDRESS", "127.0.0.1", /*overwrite=*/0);
    return true;
}();

} // namespace
