/*
 * Connects the status service to the registry: the sink's three callbacks write a number, write a
 * text or delete a value. The running flag makes a second start or stop do nothing.
 */
#include "device/StatusSource.h"

#include "platform/registry/Registry.h"
#include "platform/status/StatusService.h"

namespace kiv {
namespace {

bool running = false;

} // namespace

void StartStatusSource()
{
    if (running)
        return;
    StatusSink sink;
    sink.setDword = [](const char16_t* key, const char16_t* name, uint32_t value) {
        RegWriteDword(HKEY_LOCAL_MACHINE, key, name, value);
    };
    sink.setText = [](const char16_t* key, const char16_t* name, const WideString& value) {
        RegWriteText(HKEY_LOCAL_MACHINE, key, name, value);
    };
    // The key is opened, not created, so removing from an absent key leaves the hive unchanged.
    sink.remove = [](const char16_t* key, const char16_t* name) {
        HKEY opened = 0;
        if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, key, &opened) == ERROR_SUCCESS) {
            RegDeleteValue(opened, name);
            RegCloseKey(opened);
        }
    };
    GetStatusService().Start(sink);
    running = true;
}

void StopStatusSource()
{
    if (!running)
        return;
    GetStatusService().Stop();
    running = false;
}

} // namespace kiv
