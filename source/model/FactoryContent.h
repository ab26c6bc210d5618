#pragma once

#include "DataFolderSetup.h"

/** The product data built from the preset source at build time: the factory preset archive
    and the initial preset. It is linked into the plug-ins, the standalone program and the
    tests beside the core library, because the tool that builds it uses that library itself. */
struct FactoryContent
{
    static DataFolderSetup::EmbeddedFile presetArchive();
    static DataFolderSetup::EmbeddedFile initialPreset();
};
