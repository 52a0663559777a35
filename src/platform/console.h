// The terminal a program was started from. A Windows GUI program has none of its own (so a
// double-click opens no console window); it borrows its parent's so that --help and start-up
// failures still print where the user typed the command.
#pragma once

// Makes standard output and standard error reach the parent's terminal when they lead nowhere.
// Does nothing where they already do (a POSIX terminal, a redirection, a pipe).
void ConsoleAttachToParent();
