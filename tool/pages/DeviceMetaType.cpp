#include "DeviceMetaType.h"

int RegisterDeviceMetaType()
{
    // Registers IDevice* once, through a function-local static, for queued signals.
    static const int id = qRegisterMetaType<IDevice*>("IDevice *");
    return id;
}
