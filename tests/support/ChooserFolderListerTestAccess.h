#pragma once

#include "ChooserFolderLister.h"

/** Reaches the listing a lister has read and posted, which the message thread has not taken yet. */
struct ChooserFolderListerTestAccess
{
    static bool hasPostedListing (ChooserFolderLister& lister)
    {
        const std::lock_guard<std::mutex> held (lister.lock);
        return lister.ready.has_value();
    }
};
