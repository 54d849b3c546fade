// The text console the program was started from.
#pragma once

// Waits until the user enters a line on the console, and discards it. Returns at once when
// standard input is not a terminal (a pipe, a file, closed), so that nothing waits for a
// line that cannot come.
void wait_for_console_line();
