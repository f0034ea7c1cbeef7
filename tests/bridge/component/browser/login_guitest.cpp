// The login through the component, in a real Chromium against the simulator, in each QR code mode: the code
// is shown, refreshed when the phone's code rotates, remembered, and the window goes away at login.
#include "BrowserFixture.h"

#include "bridge/console/TFrmConsole.h"
#include "bridge/console/TFrmQRCode.h"
#include "bridge/records/TResultQRCodeClass.h"

namespace {

struct ModeCase {
    const char* name;
    TFormQrCodeType mode;
};

void PrintTo(const ModeCase& c, std::ostream* os) {
    *os << c.name;
}

class LoginTest : public BrowserFixture, public ::testing::WithParamInterface<ModeCase> {
protected:
    // What the login shows as the current code: the page itself in Ft_Http, the last code handed over else.
    QString shownCode() {
        if (GetParam().mode == TFormQrCodeType::Ft_Http)
            return pageQrCode();
        return codes.empty() ? QString() : decodeQrCode(codes.back()->AQrCodeImageStream);
    }
};

} // namespace

TEST_P(LoginTest, ShowsTheCodeRefreshesItAndLeavesAtLogin) {
    const TFormQrCodeType mode = GetParam().mode;
    makeComponent();
    startLogin(mode);
    const QString first = sim->qrPayload();
    ASSERT_TRUE(waitFor([&] { return shownCode() == first; }, 30000))
        << "shown: " << shownCode().toStdString();
    EXPECT_EQ(component->Status(), TStatusType::Server_Connecting);

    // The window of the mode shows it: the WhatsApp page in the console, the QR window, or none at all.
    EXPECT_EQ(component->FormQrCodeShowing(), mode != TFormQrCodeType::Ft_None);
    EXPECT_EQ(console()->FormQrCode()->isVisible(), mode == TFormQrCodeType::Ft_Desktop);
    if (mode == TFormQrCodeType::Ft_Http)
        EXPECT_TRUE(console()->isVisible());

    if (mode != TFormQrCodeType::Ft_Http) {
        // Polls of an unchanged code hand it over once; the last code is remembered.
        const std::size_t handed = codes.size();
        letRun(4500);
        EXPECT_EQ(codes.size(), handed);
        EXPECT_EQ(LastQrcodeCtr(), codes.back()->AQrCode);
        EXPECT_TRUE(codes.back()->AQrCodeSucess);
        EXPECT_EQ(console()->FormQrCode()->ShowingQrCode(), true);
        // The console that read the code hands it over, not the component.
        EXPECT_EQ(codeSenders.back(), static_cast<QObject*>(console()));
    }

    sim->rotateQr();
    const QString second = sim->qrPayload();
    ASSERT_NE(second, first);
    ASSERT_TRUE(waitFor([&] { return shownCode() == second; }, 30000))
        << "shown: " << shownCode().toStdString();
    if (mode != TFormQrCodeType::Ft_Http)
        EXPECT_EQ(LastQrcodeCtr(), codes.back()->AQrCode);

    scanAndWaitInitialised();
    EXPECT_TRUE(events.contains(u8("OnConnected")));
    EXPECT_TRUE(events.contains(u8("OnAfterInjectJS")));
    EXPECT_TRUE(events.contains(u8("OnAfterInitialize")));
    EXPECT_EQ(component->StatusToStr(), u8("Conectado com sucesso ao Servidor de serviço"));
    ASSERT_TRUE(waitFor([&] { return !component->MyNumber().isEmpty(); }, 10000));
    EXPECT_EQ(component->MyNumber(), u8("+55 (11) 9.0000-0000"));
    // The QR window is gone and the polling with it.
    EXPECT_FALSE(console()->FormQrCode()->isVisible());
    if (mode == TFormQrCodeType::Ft_Desktop)
        EXPECT_FALSE(component->FormQrCodeShowing());
    const std::size_t handed = codes.size();
    sim->rotateQr();
    letRun(4500);
    EXPECT_EQ(codes.size(), handed);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u8("; ")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Modes, LoginTest,
                         ::testing::Values(ModeCase{"Page", TFormQrCodeType::Ft_Http},
                                           ModeCase{"Window", TFormQrCodeType::Ft_Desktop},
                                           ModeCase{"EventOnly", TFormQrCodeType::Ft_None}),
                         [](const ::testing::TestParamInfo<ModeCase>& info) {
                             return std::string(info.param.name);
                         });
