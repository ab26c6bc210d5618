#pragma once

/** A top-level window of another program (a host, a text editor), on an X connection of its
    own, that can take the X server's input focus as the window manager gives it to the
    window the user works in. */
class OtherProgramWindow
{
public:
    OtherProgramWindow();
    ~OtherProgramWindow();

    OtherProgramWindow (const OtherProgramWindow&) = delete;
    OtherProgramWindow& operator= (const OtherProgramWindow&) = delete;

    /** False when the window could not be shown or focused within a generous bound. */
    bool takeTheInputFocus();
    /** Read from the server itself, as every program's keys are routed. */
    bool holdsTheInputFocus() const;

private:
    void* display = nullptr;
    unsigned long window = 0;
};
