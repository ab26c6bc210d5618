#pragma once

/** A top-level window of another program (a host, a text editor), on an X connection of its
    own, that can take the X server's input focus as the window manager gives it to the
    window the user works in. A host's window holds the windows of the plug-ins it shows. */
class OtherProgramWindow
{
public:
    OtherProgramWindow();
    ~OtherProgramWindow();

    OtherProgramWindow (const OtherProgramWindow&) = delete;
    OtherProgramWindow& operator= (const OtherProgramWindow&) = delete;

    /** False when the window could not be shown or focused within a generous bound. */
    bool takeTheInputFocus();
    /** Gives the input focus to a window inside this one, as a host hands it to a plug-in's
        window; false when it could not within a generous bound. */
    bool giveTheInputFocusTo (void* innerWindow);
    /** Read from the server itself, as every program's keys are routed. */
    bool holdsTheInputFocus() const;

    /** The window's handle, for a window of ours to be placed inside it. */
    void* getHandle() const noexcept   { return (void*) window; }

private:
    bool focus (unsigned long target);
    unsigned long focusedWindow() const;

    void* display = nullptr;
    unsigned long window = 0;
};
