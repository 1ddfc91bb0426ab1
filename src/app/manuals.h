// Help -> Manuals: pick a PDF manual and open it in the computer's default viewer.
#pragma once

// Asks for a PDF file, starting in the program's folder; a chosen file that exists opens in
// its default viewer. Cancelling does nothing.
void openpdffile();
