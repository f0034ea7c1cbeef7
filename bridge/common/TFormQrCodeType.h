#pragma once

#include <cstdint>

// How the login QR code is presented: the program's own QR window, the WhatsApp Web page in the console
// window, or no window at all (the application receives the code through the component's OnGetQrCode signal,
// so this mode needs a listener connected there).
enum class TFormQrCodeType : std::uint8_t { Ft_Desktop, Ft_Http, Ft_None };
