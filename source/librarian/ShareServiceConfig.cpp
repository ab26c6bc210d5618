/*
 * Builds the standard configuration by filling in only its base address.
 */
#include "ShareServiceConfig.h"

ShareServiceConfig ShareServiceConfig::standard()
{
    ShareServiceConfig config;
    config.baseAddress = QLN52_SHARE_SERVICE_ADDRESS;
    return config;
}
