/*
 * Runs the plug-in's processor against a port handler whose ports the tests can reach directly,
 * with an emulated instrument on those ports. Requests and MIDI go from the processor into a
 * PipeMidiRoute, over the pipe to the handler and on to its ports; what the instrument sends comes
 * back the same way and is taken up by handleQueuedIncomingMidi. Tests that wait for such traffic
 * drive both sides with converseUntil, whereas opening a port returns its result from the call
 * itself. The route is handed over to the processor, so the raw pointer kept to it is good only
 * while the processor lives.
 */
#include "EmulatedInstrument.h"
#include "InProcessPortHandler.h"
#include "ListeningLibrarian.h"
#include "MessagePump.h"
#include "NoConnectionWindow.h"
#include "PanelSetup.h"
#include "PluginEditor.h"
#include "PipeMidiRoute.h"
#include "ProcessorFixture.h"

namespace
{
    /** A processor whose route is the pipe to a port handler, with the emulated instrument
        on the handler's ports. */
    struct ThroughTheHandler
    {
        /** Without a MIDI system the computer lists no port, to this side or to the handler. */
        explicit ThroughTheHandler (bool midiSystem = true,
                                    std::chrono::milliseconds replyTimeout = PipeMidiRoute::defaultReplyTimeout)
        {
            // The lists are asked for through this object each time, so a name added to
            // listedOnlyHere later shows up at the next scan. Because the functions hold its
            // address, the object must stay where it was built.
            PipeMidiRoute::PortLists lists { [this, midiSystem] { return midiSystem ? listedHere (handler.ports.inputNames) : juce::StringArray(); },
                                             [this, midiSystem] { return midiSystem ? listedHere (handler.ports.outputNames) : juce::StringArray(); },
                                             [midiSystem] { return midiSystem; } };
            auto pipeRoute = std::make_unique<PipeMidiRoute> (handler.getPipePath(), std::move (lists), nullptr, replyTimeout);
            // The pointer is taken before the route is moved into the processor, after which
            // pipeRoute is empty.
            route = pipeRoute.get();
            processor = std::make_unique<PluginAudioProcessor> (PluginAudioProcessor::Variant::effect, std::move (pipeRoute));
        }

        /** Lets both sides talk, across the pipe's threads, until the condition holds. */
        bool converseUntil (const std::function<bool()>& condition)
        {
            // Gives up after about five seconds: 2500 rounds with a sleep of 2 ms each. The time
            // spent in the rounds themselves is not counted.
            for (int waited = 0; waited < 5000; waited += 2)
            {
                // One round carries a message there and back: the processor's output goes out, the
                // instrument answers what has reached it, and the processor takes in what has
                // arrived. An answer still in the pipe is picked up by a later round.
                processor->flushMessagesToInstrument();
                instrument.deliverPendingReplies();
                processor->handleQueuedIncomingMidi();

                if (condition())
                    return true;

                juce::Thread::sleep (2);
            }

            return false;
        }

        juce::StringArray listedHere (juce::StringArray names) const
        {
            names.addArray (listedOnlyHere);
            return names;
        }

        /** Ports this side lists as inputs and outputs that the handler never finds. */
        juce::StringArray listedOnlyHere;
        // Members are destroyed from the last to the first, so the processor and its route go
        // before the instrument, and the instrument before the handler whose ports it uses.
        InProcessPortHandler handler { { "Quillatern 52", "Keys" }, { "Quillatern 52" } };
        EmulatedInstrument instrument { handler.ports };
        PipeMidiRoute* route = nullptr;
        std::unique_ptr<PluginAudioProcessor> processor;
    };

    using Input = MidiRoute::Input;
}

class PortHandlerClientTest : public ProcessorTest {};

TEST_F (PortHandlerClientTest, OpensTheInstrumentPortsNamedByTheProcessor)
{
    ThroughTheHandler c;

    EXPECT_TRUE (c.route->isConnected());
    // No test code asks for a port here: building the processor was enough. Index 0 is the
    // instrument in the handler's input list, where "Keys" would be 1.
    EXPECT_EQ (c.handler.ports.openInputIndex (Input::instrument), 0);
    EXPECT_EQ (c.handler.ports.openOutputIndex(), 0);
    EXPECT_EQ (c.processor->settingsFile->getValue ("DefaultMidiOutput"), "Quillatern 52");
}

TEST_F (PortHandlerClientTest, CarriesTheStartUpConversation)
{
    ThroughTheHandler c;
    c.instrument.editBuffer.setPresetName ("Through The Pipe");
    c.processor->requestGlobal();
    c.processor->requestPanelSound();

    EXPECT_TRUE (c.converseUntil ([&] { return c.processor->currentPreset->getPresetName() == "Through The Pipe"; }));
    EXPECT_EQ (c.processor->settingsFile->getValue ("FirmwareVersion"), "2.1.7");

    // And the other way: an edit on the computer reaches the instrument's edit buffer.
    c.processor->setParameter (98, 0.5f);
    // Half of the 14-bit maximum is 16383 x 0.5 = 8191.5, which arrives as 8191.
    EXPECT_TRUE (c.converseUntil ([&] { return c.instrument.getParameterValue ({ 3, 115 }) == 8191; }));
}

TEST_F (PortHandlerClientTest, CountsAWholeBankToTheEndAndMirrorsIt)
{
    ThroughTheHandler c;
    ListeningLibrarian librarian (*c.processor);

    // Every slot gets a name of its own, so a preset stored in the wrong place would show in the
    // comparison with the bank.
    for (int slot = 0; slot < EmulatedInstrument::numSlots; ++slot)
        c.instrument.bank[(size_t) slot].setPresetName ("Piped " + juce::String (slot));

    c.instrument.bankChunkSize = 4096;
    c.processor->requestAllPresets();

    // Waiting ends up to one chunk of 4096 bytes short of the full dump; the next check makes sure
    // that the count does not run past it.
    EXPECT_TRUE (c.converseUntil ([&] { return c.processor->sysexBytesReceived >= EmulatedInstrument::bankDumpSize - 4096; }));
    EXPECT_LE (c.processor->sysexBytesReceived, (juce::int64) EmulatedInstrument::bankDumpSize);

    // A condition that holds at once makes converseUntil do a single round, so the librarian's
    // wait keeps the traffic going while it looks for the written bank.
    ASSERT_TRUE (librarian.waitForTheBankWritten ([&] { c.converseUntil ([] { return true; }); }));
    EXPECT_TRUE (librarian.mirrors (c.instrument.bank)) << "the bank is kept, not only counted";
}

TEST_F (PortHandlerClientTest, PortTheHandlerCannotOpenIsAFailureAndIsNotRemembered)
{
    ThroughTheHandler c;
    // The name must be listed on this side, and the ports scanned again, for the request to get as
    // far as the handler, which does not have the port.
    c.listedOnlyHere.add ("Gone");
    c.processor->rescanMidiPorts();

    EXPECT_FALSE (c.processor->openMidiOut ("Gone", true));
    EXPECT_FALSE (c.route->isOutputOpen());
    EXPECT_EQ (c.processor->settingsFile->getValue ("DefaultMidiOutput"), "Quillatern 52");
}

TEST_F (PortHandlerClientTest, AnAnswerThatComesTooLateIsNotTakenForTheNextRequests)
{
    using Open = std::function<bool (PluginAudioProcessor&)>;
    struct Case { const char* what; Open answeredLate, next; bool nextOpens; };
    // In each case the late answer is the opposite of the right one for the next request, so
    // mixing them up would flip the result. In the second case both requests open an input, so the
    // kind of request does not tell their answers apart.
    const Case cases[] = {
        { "a late refusal, then an output the handler opened",
          [] (PluginAudioProcessor& p) { return p.openMidiIn ("Gone", true, 1); },
          [] (PluginAudioProcessor& p) { return p.openMidiOut ("Quillatern 52", true); }, true },
        { "a late success, then a keyboard input the handler could not open",
          [] (PluginAudioProcessor& p) { return p.openMidiIn ("Keys", true, 1); },
          [] (PluginAudioProcessor& p) { return p.openMidiIn ("Gone", true, 2); }, false },
    };

    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.what);
        // The request left without an answer has to wait out this time, so it is set to half a
        // second here.
        ThroughTheHandler c (true, std::chrono::milliseconds (500));
        c.listedOnlyHere.add ("Gone");
        c.processor->rescanMidiPorts();

        c.handler.answerNextRequestLate();
        EXPECT_FALSE (k.answeredLate (*c.processor)) << "no answer in time counts as not opened";
        EXPECT_EQ (k.next (*c.processor), k.nextOpens);
        EXPECT_FALSE (c.route->isInputOpen (Input::keyboardController));
    }
}

TEST_F (PortHandlerClientTest, AReplyBeyondTheRequestsSentAnswersNoneOfThem)
{
    ThroughTheHandler c;
    c.handler.answerNextRequestTwice();
    ASSERT_TRUE (c.processor->openMidiOut ("Quillatern 52", true));

    // The pipe is read in order: once a controller written after the second reply has been
    // applied, that reply has been read too.
    c.handler.ports.receive (Input::instrument, juce::MidiMessage::controllerEvent (1, 7, 127));
    // The controller's highest value, 127, becomes the highest 14-bit value, 16383, which shows
    // that it was applied.
    ASSERT_TRUE (c.converseUntil ([&] { return c.processor->parametersManager.getValue (148) == 16383.0f; }));

    EXPECT_TRUE (c.processor->openMidiIn ("Keys", true, 2)) << "the next request waits for its own reply";
    EXPECT_TRUE (c.handler.ports.isInputOpen (Input::keyboardController));
    EXPECT_TRUE (c.processor->openMidiOut ("Quillatern 52", true)) << "and so does the one after";
}

TEST_F (PortHandlerClientTest, AMessageCutShortOrWithAStatusByteForDataOnThePipeChangesNothing)
{
    ThroughTheHandler c;
    // NRPN 4, 5 is number 4 x 128 + 5 = 517, the same as the 3 x 128 + 133 that the broken select
    // message would give. This is therefore the parameter that would change if the status byte
    // were taken for data.
    const int latch = c.processor->parametersManager.getIdForNrpn (4, 5);
    const float latchBefore = c.processor->parametersManager.getValue (latch);
    c.handler.ports.receive (Input::instrument, juce::MidiMessage::controllerEvent (1, 99, 3));

    // Read as data, 0x85 would select NRPN 3 x 128 + 133 (another parameter's) and slot 133.
    const juce::uint8 loneProgramChange[] = { 0xC0 }, selectWithAStatusByte[] = { 0xB0, 0x62, 0x85 },
                      programWithAStatusByte[] = { 0xC0, 0x85 };

    for (const auto& [bytes, size] : { std::pair (loneProgramChange, sizeof (loneProgramChange)),
                                       std::pair (selectWithAStatusByte, sizeof (selectWithAStatusByte)),
                                       std::pair (programWithAStatusByte, sizeof (programWithAStatusByte)) })
        ASSERT_TRUE (c.handler.sendToPlugin (PipeMessage::midi (bytes, size)));

    // Data entry with 0 and then 1 would write the value 0 x 128 + 1 = 1 to the latch, had the
    // broken message selected it. The volume controller after it marks the point where everything
    // before has been read.
    c.handler.ports.receive (Input::instrument, juce::MidiMessage::controllerEvent (1, 6, 0));
    c.handler.ports.receive (Input::instrument, juce::MidiMessage::controllerEvent (1, 38, 1));
    c.handler.ports.receive (Input::instrument, juce::MidiMessage::controllerEvent (1, 7, 127));
    ASSERT_TRUE (c.converseUntil ([&] { return c.processor->parametersManager.getValue (148) == 16383.0f; }));

    // Still no preset number: neither the program change without its number nor the one with 0x85
    // in its place was taken.
    EXPECT_EQ (c.processor->currentPresetNumber, -1);
    EXPECT_EQ (c.processor->parametersManager.getValue (latch), latchBefore);
}

TEST_F (PortHandlerClientTest, KeyboardControllerPlaysTheInstrumentOnly)
{
    ThroughTheHandler c;
    ASSERT_TRUE (c.processor->openMidiIn ("Keys", true, 2));

    // Counted after the port is open, so the start-up messages and anything sent on opening are
    // left out of the comparison.
    const auto sentBefore = c.instrument.getReceived().size();
    c.handler.ports.receive (Input::keyboardController, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100));

    // Checked without converseUntil: the note has reached the instrument by the time receive
    // returns, without a round of the processor.
    EXPECT_EQ (c.instrument.getReceived().size(), sentBefore + 1);
    EXPECT_TRUE (c.instrument.getReceived().back().isNoteOn());

    // "None" closes it in the handler too.
    EXPECT_FALSE (c.processor->openMidiIn ("None", true, 2));
    EXPECT_FALSE (c.handler.ports.isInputOpen (Input::keyboardController));
}

TEST_F (PortHandlerClientTest, HandlerIsToldToQuitWhenTheProcessorGoes)
{
    ThroughTheHandler c;
    // The route goes with the processor, so c.route must not be used from here on. The handler
    // stays alive, which lets the test see it quit.
    c.processor.reset();

    for (int waited = 0; ! c.handler.hasQuit() && waited < 2000; waited += 5)
        juce::Thread::sleep (5);

    EXPECT_TRUE (c.handler.hasQuit());
}

TEST_F (PortHandlerClientTest, WithoutAMidiSystemTheOverlayAndTheChoosersSaySoAsTheyDoWithoutTheHandler)
{
    // Neither side lists a port now, and the route's own answer about the MIDI system is no.
    ThroughTheHandler c (false);
    std::unique_ptr<juce::AudioProcessorEditor> shell (c.processor->createEditor());
    auto& editor = *c.processor->editor;

    ASSERT_GE (pumpMessagesUntil ([&editor] { return editor.getNoConnectionWindow() != nullptr; }), 0);
    EXPECT_EQ (editor.getNoConnectionWindow()->messageLabel.getText(), "The Editor cannot connect to the hardware. \n"
                                                                       "No MIDI system was found on this computer.\n");
    EXPECT_EQ (editor.setupPage->midiInput_k->getTextWhenNothingSelected(), "No MIDI system found");
}
