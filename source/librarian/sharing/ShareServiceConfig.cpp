/*
 * Tells from the host in the base address whether sharing is set up, and supplies the
 * configuration built in.
 */
#include "ShareServiceConfig.h"

bool ShareServiceConfig::isSetUp() const
{
    const auto host = juce::URL (baseAddress).getDomain();
    return host.isNotEmpty() && ! host.endsWithIgnoreCase (".invalid");
}

ShareServiceConfig ShareServiceConfig::standard()
{
    ShareServiceConfig config;
    config.baseAddress = QLN52_SHARE_SERVICE_ADDRESS;
    return config;
}
