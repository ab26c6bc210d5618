#include "QuitSignals.h"
#include "Quillatern52EditorApplication.h"
#include "SingleInstanceLock.h"

int main (int argc, char* argv[])
{
    QuitSignals::blockInEveryThread();

    // A second start by the same user ends here, before a window, processor or port exists.
    const SingleInstanceLock lock;

    if (lock.heldByAnotherProcess())
        return 0;

    juce::JUCEApplicationBase::createInstance = [] () -> juce::JUCEApplicationBase* { return new Quillatern52EditorApplication(); };
    return juce::JUCEApplicationBase::main (argc, (const char**) argv);
}
