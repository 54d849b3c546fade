// modem.cfg and the modem's AT dialogue: the configuration's line table, and two emulated
// modems on COM1 and COM2 whose telephone line is a socket of a scratch folder.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "net/modem_control.h"
#include "net/transport.h"
#include "platform/address_space.h"
#include "platform/clock.h"
#include "platform/dos_memory.h"
#include "platform/dpmi.h"
#include "platform/interrupt_controller.h"
#include "platform/uart.h"
#include "tests/fixtures/scratch_dir.h"

namespace {

// Checks how a modem configuration is read, from memory and by file name, and then plays a whole
// call between two emulated modems. The configuration tests feed text to the parser and look at
// the global port and string tables, which their fixture resets before and after each test. The
// dialogue fixture opens two lines on one exchange folder under the numbers 100 and 200, attaches
// them to the first two UARTs and only then opens the serial ports. Both ends are driven by the
// test itself, so the callee has to answer from a hook that runs while the caller waits in its
// dial.
std::string config_text(const char* end) {
    // Each port takes three lines: a label, the base in hexadecimal and the IRQ. COM4 is the odd
    // one, with a leading blank, a 0x prefix and IRQ 5, so a test that finds 0x2E8 and 5 knows
    // that the text was really parsed. After the MODEM label come the init, dial, hang-up and
    // answer strings, in that order.
    const char* lines[] = {"COM1", "3F8",    "4", "COM2",  "2F8",  "3",    "COM3", "3E8", "4",
                           "COM4", " 0x2E8", "5", "MODEM", "AT&F", "ATDT", "ATH0", "ATA"};
    std::string text;
    for (const char* l : lines) text += std::string(l) + end;
    return text;
}

class ModemConfigTest : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_serial_ports();
        reset_modem_strings();
    }
    void TearDown() override {
        reset_serial_ports();
        reset_modem_strings();
    }
};

// A file written on DOS ends its lines with CR LF: it reads exactly like one with LF alone.
TEST_F(ModemConfigTest, LinesEndAtCrLfCrOrLfAlike) {
    for (const char* end : {"\n", "\r\n", "\r"}) {
        // For a lone CR, end[1] is the string's terminating null, which tells it from CR LF.
        SCOPED_TRACE(end[0] == '\r' ? (end[1] ? "CR LF" : "CR") : "LF");
        // Without a reset in each round, values left by the round before could satisfy the checks
        // below.
        reset_serial_ports();
        reset_modem_strings();
        const std::string text = config_text(end);
        modem_apply_config(text.data(), text.size());
        EXPECT_EQ(serial_ports[3].base, 0x2E8);
        EXPECT_EQ(serial_ports[3].irq, 5);
        // The vector follows from the IRQ: the PC maps IRQ 0 to 7 onto interrupts 8 to 15, so IRQ
        // 5 gives 13.
        EXPECT_EQ(serial_ports[3].vector, 13);
        EXPECT_EQ(serial_ports[1].base, 0x2F8);
        EXPECT_STREQ(modem_strings.init, "AT&F");
        EXPECT_STREQ(modem_strings.dial, "ATDT");
        EXPECT_STREQ(modem_strings.hang_up, "ATH0");
        EXPECT_STREQ(modem_strings.answer, "ATA");
    }
}

TEST_F(ModemConfigTest, BadValuesAndShortFilesKeepTheDefaults) {
    // A negative base, an IRQ of 12 and a base that is no number must each leave the default in
    // place. The text also stops after COM2, so the modem strings are never reached and init stays
    // ATZ.
    const std::string text = "COM1\n-3F8\n12\nCOM2\nzz\n3\n";
    modem_apply_config(text.data(), text.size());
    EXPECT_EQ(serial_ports[0].base, 0x3F8);
    EXPECT_EQ(serial_ports[0].irq, 4);
    EXPECT_EQ(serial_ports[1].base, 0x2F8);
    EXPECT_STREQ(modem_strings.init, "ATZ");
    const std::string long_line = "COM1\n3F8\n4\nCOM2\n2F8\n3\nCOM3\n3E8\n4\nCOM4\n2E8\n3\nM\n" +
                                  std::string(200, 'A') + "\n";
    modem_apply_config(long_line.data(), long_line.size());
    // The line of 200 characters is cut to the field's size, less one byte for the terminating
    // null.
    EXPECT_EQ(std::strlen(modem_strings.init), kModemStringBytes - 1);
}

TEST_F(ModemConfigTest, TheFileIsReadByName) {
    ScratchDir dir;
    const std::string path = dir.path() + "/modem.cfg";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before it is read. Binary mode keeps the CR LF pairs as written.
    std::ofstream(path, std::ios::binary) << config_text("\r\n");
    EXPECT_EQ(read_modem_config(path.c_str()), 1);
    EXPECT_EQ(serial_ports[3].irq, 5);
    EXPECT_EQ(read_modem_config((path + ".none").c_str()), -1);
    EXPECT_EQ(modem_read_config(nullptr), -1);
}

class ModemDialogueTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!address_space_ready()) init_address_space();
        install_dos_memory();
        install_dpmi();
        interrupt_controller_attach();
        reset_serial_ports();
        reset_modem_strings();
        link_hooks = {};
        std::string why;
        const std::string exchange = dir_.path();
        // The two lines can reach each other only because they share the exchange folder.
        auto caller = open_modem_line(exchange, "100", why);
        auto callee = open_modem_line(exchange, "200", why);
        ASSERT_TRUE(caller && callee) << why;
        attach_uart(0, std::move(caller));
        attach_uart(1, std::move(callee));
        ASSERT_NE(open_serial_port(0), nullptr);
        callee_ = open_serial_port(1);
        ASSERT_NE(callee_, nullptr);
        // The hooks are plain functions without an argument, so they find the running fixture
        // through this static pointer.
        self = this;
    }
    void TearDown() override {
        // The ports are closed while their UARTs are still attached.
        close_serial_port(serial_port_object(0));
        close_serial_port(serial_port_object(1));
        detach_uarts();
        link_hooks = {};
    }

    // The callee's side while the caller waits: it answers at the first RING.
    static int32_t answer_when_ringing() {
        SerialPort* port = self->callee_;
        // A negative result means that nothing is waiting, which ends this call but not the
        // listening: the hook is called again later.
        for (int32_t b; (b = serial_read_byte(port)) >= 0;) {
            self->heard_ += static_cast<char>(b);
            // The search runs over all the text heard so far, so a RING split between two calls is
            // still found. The flag keeps ATA from being sent again, since RING stays in the text.
            if (self->heard_.find("RING") != std::string::npos && !self->answered_) {
                self->answered_ = true;
                send_modem_line(port, "ATA");
            }
        }
        // Zero lets the dial go on waiting, where kHookAbort would end it.
        return 0;
    }

    static inline ModemDialogueTest* self = nullptr;
    ScratchDir dir_;
    SerialPort* callee_ = nullptr;
    std::string heard_;
    bool answered_ = false;
};

TEST_F(ModemDialogueTest, InitDialAnswerAndHangUp) {
    EXPECT_EQ(modem_send_init(0), MODEM_OK);
    link_hooks.modem_dial = answer_when_ringing;
    EXPECT_EQ(modem_dial(0, "200"), MODEM_CONNECT) << heard_;
    EXPECT_TRUE(answered_);
    // The answering side's own CONNECT, unless the hook has read it already.
    link_hooks.modem_dial = nullptr;
    if (heard_.find("CONNECT") == std::string::npos) {
        EXPECT_EQ(wait_modem_reply(callee_), MODEM_CONNECT);
    }
    // The dial must leave this hook as the set-up made it, null.
    EXPECT_EQ(link_hooks.modem_progress, nullptr);
    // On line, bytes pass from one port to the other.
    send_modem_line(serial_port_object(0), "hello");
    // The answering side hangs up with the hello possibly still unread, and must find its own
    // reply all the same. The caller then learns of the lost line without having asked.
    EXPECT_EQ(modem_hang_up(1), MODEM_NO_CARRIER);
    EXPECT_EQ(wait_modem_reply(serial_port_object(0)), MODEM_NO_CARRIER);
}

TEST_F(ModemDialogueTest, ANumberNobodyAnswersGivesNoCarrierAndAbortsAreHonoured) {
    EXPECT_EQ(modem_dial(0, "999"), MODEM_NO_CARRIER);
    // Ports are numbered from 0 to 3, so 4 is refused before any dialogue.
    EXPECT_EQ(modem_dial(4, "200"), -1);
    link_hooks.modem_init = [] { return kHookAbort; };
    EXPECT_EQ(modem_send_init(0), MODEM_ABORTED);
}

TEST_F(ModemDialogueTest, RepliesAreMatchedByTheirBeginning) {
    struct Case {
        const char* line;
        int32_t code;
    };
    // CONNECTED counts as CONNECT because only the beginning is compared, while NO DIALTONE and NO
    // CARRIER differ only after their first three characters. An empty line or an unknown one is
    // passed over, so garbage followed by BUSY gives BUSY.
    for (Case c : {Case{"\r\nOK\r\n", MODEM_OK}, Case{"NO DIALTONE\r\n", MODEM_NO_DIALTONE},
                   Case{"NO CARRIER\r\n", MODEM_NO_CARRIER}, Case{"CONNECTED\r\n", MODEM_CONNECT},
                   Case{"garbage\r\nBUSY\r\n", MODEM_BUSY}}) {
        SerialPort* port = serial_port_object(0);
        // Equal indices make the ring empty, so nothing left by the former case comes before this
        // reply.
        port->read_index = port->write_index = 0;
        for (const char* ch = c.line; *ch; ++ch)
            port->ring[port->write_index++] = static_cast<uint8_t>(*ch);
        EXPECT_EQ(wait_modem_reply(port), c.code) << c.line;
    }
}

TEST_F(ModemDialogueTest, PulseDiallingSendsTheLetterP) {
    // A pty pair stands in for the modem here, so that the test can read the raw bytes of the
    // command at the far end.
    std::unique_ptr<SerialLine> near, far;
    std::string why;
    ASSERT_TRUE(open_pty_pair(near, far, why)) << why;
    attach_uart(2, std::move(near));
    SerialPort* port = open_serial_port(2);
    ASSERT_NE(port, nullptr);
    port->dial_mode = 2;
    // Nobody replies at the far end, so the hook ends the wait. The command has to be sent by
    // then.
    link_hooks.modem_dial = [] { return kHookAbort; };
    EXPECT_EQ(modem_dial(2, "123"), MODEM_ABORTED);
    std::string out;
    uint8_t buffer[64];
    // The expected command has 8 bytes: ATDP, three digits and a CR. It may arrive in pieces, and
    // the count of 50 bounds the loop if it never comes whole.
    for (int i = 0; i < 50 && out.size() < 8; ++i) {
        far->wait(1000);
        out.append(reinterpret_cast<char*>(buffer), far->read(buffer, sizeof buffer));
    }
    EXPECT_EQ(out, "ATDP123\r");
    // The fixture closes only ports 0 and 1, so this test closes its own.
    close_serial_port(port);
}

}  // namespace
