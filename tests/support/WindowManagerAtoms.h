#pragma once

/** The atoms a window manager creates when it starts. With none running (a bare virtual
    display) they do not exist yet, and the framework asks for several of them only if they
    exist: a window put on the desktop then fails with a bad atom. */
namespace WindowManagerAtoms
{
    /** Interns them on `display` (an X display connection) and waits until the server has. */
    void intern (void* display);

    /** A connection of its own that interns them and stays open while it lives, so the server
        keeps them even when every other connection closes. */
    class KeptForTheRun
    {
    public:
        KeptForTheRun();
        ~KeptForTheRun();

        KeptForTheRun (const KeptForTheRun&) = delete;
        KeptForTheRun& operator= (const KeptForTheRun&) = delete;

    private:
        void* display = nullptr;
    };
}
