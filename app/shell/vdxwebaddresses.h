// The project's own web addresses, opened from the "Help" menu and named in
// the About box.
#pragma once

inline constexpr char veldraHomepage[] = "https://veldra.org/";
inline constexpr char veldraManual[] = "https://veldra.org/manual/veldra-manual.pdf";
inline constexpr char veldraMailingList[] = "https://veldra.org/mailing-list/";
