/*
 * Supplies the program's entry point, which creates a PortHandlerApplication and runs it.
 */
#include "PortHandlerApplication.h"

START_JUCE_APPLICATION (PortHandlerApplication)
