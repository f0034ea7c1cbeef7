#pragma once

// What the browser console's page is doing, as far as the operator cares: the component's status says
// whether WhatsApp is logged in; this says what the page does meanwhile.
enum class TPageState {
    None,      // no browser
    Starting,  // the browser starts and the page loads for the first time
    QrCode,    // the page shows the login QR code
    LoggedIn,  // the page is logged in (the script may still be on its way)
    Reloading, // the page is being loaded again after a crash, a reload or a lost connection
    Failed,    // the browser did not start or the page did not load; another attempt is due
};
