// The QR code login in its three presentations, in a real Chromium against the simulator: the program's own
// window with polling, the event mode without a window, and the page itself.
#include "ConsoleFixture.h"

#include "bridge/common/ZEzuvedError.h"
#include "bridge/console/TFrmQRCode.h"
#include "bridge/records/TQrCodeClass.h"
#include "common/TDialogs.h"

#include <QDir>
#include <QProcess>

#include <cmath>

namespace {

using T = TTypeHeader;

// What a decoder nobody here wrote reads from the picture.
QString decode(const QImage& picture, const QString& folder) {
    const QString file = folder + q("/qr.png");
    // A picture that cannot be saved, such as a null one, gives an empty string, so the failure
    // shows up in the caller's comparison with the payload.
    if (!picture.save(file, "PNG"))
        return {};
    QProcess zbar;
    // --raw leaves out the symbol type zbarimg puts before the data, and -q its statistics, so
    // that the output is the payload alone.
    zbar.start(q("zbarimg"), {q("--raw"), q("-q"), file});
    // Also false when zbarimg could not be started, so a machine without it gets an empty string
    // here too.
    if (!zbar.waitForFinished(30000))
        return {};
    return QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
}

class QrCodeTest : public ConsoleFixture {
protected:
    // The dialog handler goes first: the one set below refers to locals of its test body, which no
    // longer exist by now, so a dialog raised during the base teardown must not reach it.
    void TearDown() override {
        TDialogs::resetHandler();
        ClearLastQrcodeCtr();
        ConsoleFixture::TearDown();
    }
};

} // namespace

TEST_F(QrCodeTest, TheWindowShowsTheCodeOfThePageAndEachNewCodeIsDeliveredOnce) {
    owner.qrHandler = true;
    openConsole(TFormQrCodeType::Ft_Desktop);
    TFrmQRCode& window = *console->FormQrCode();
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(owner.has(T::Th_ConnectingFt_Desktop));
    EXPECT_EQ(window.windowTitle(), q("Carregando QR Code..."));
    ASSERT_TRUE(waitFor([&] { return owner.qrCodes.size() == 1; }));
    EXPECT_TRUE(owner.qrCodes[0]->AQrCodeQuestion());
    EXPECT_TRUE(window.ShowingQrCode());
    EXPECT_EQ(window.windowTitle(), q("Aponte seu celular agora!"));
    // Decoded from the window's own picture, so this covers what the operator would scan and not
    // only what the owner was handed.
    EXPECT_EQ(decode(window.QrCodePicture(), folder.path()), sim->qrPayload());
    EXPECT_TRUE(owner.has(T::Th_GetQrCodeWEB));
    EXPECT_EQ(window.TimerGetQrCode().interval(), 2000);

    // the same code polled again is no new code; a rotated one is
    const int polls = owner.count(T::Th_GetQrCodeWEB);
    // Two more polls, about 4 s at the 2000 ms interval: the first may already have been under way
    // when the count was taken.
    ASSERT_TRUE(waitFor([&] { return owner.count(T::Th_GetQrCodeWEB) >= polls + 2; }, 10000));
    EXPECT_EQ(owner.qrCodes.size(), 1u);
    sim->rotateQr();
    ASSERT_TRUE(waitFor([&] { return owner.qrCodes.size() == 2; }, 10000));
    EXPECT_EQ(decode(window.QrCodePicture(), folder.path()), sim->qrPayload());

    // after the scan the component stops the polling, and the first answer that is no code hides the window
    sim->scan();
    ASSERT_TRUE(waitFor([&] { return owner.has(T::Th_Connected); }));
    // The test plays the component's part here. The window is still up at this point and goes only
    // with a later answer, hence the wait below.
    console->StopQrCodePolling();
    ASSERT_TRUE(waitFor([&] { return owner.status == TStatusType::Inject_Initialized; }));
    ASSERT_TRUE(waitFor([&] { return !console->QrWindowVisible(); }, 10000));
    EXPECT_EQ(console->Zoom(), owner.zoom) << "the page is not shown smaller in this mode";
}

TEST_F(QrCodeTest, TheEventModeNeedsAHandlerAndPollsWithoutAWindow) {
    openConsole(TFormQrCodeType::Ft_Desktop);
    try {
        console->StartQrCode(TFormQrCodeType::Ft_None, false);
        FAIL() << "started without a handler";
    } catch (const EZEzuvedError& error) {
        EXPECT_EQ(error.Message(), q("OnGetQrCode não foi definido"));
    }
    // The window is still up from the desktop mode; unless it is hidden here, the visibility check
    // below could not tell whether the event mode showed it.
    console->FormQrCode()->hide();
    owner.qrHandler = true;
    console->StartQrCode(TFormQrCodeType::Ft_None, false);
    ASSERT_TRUE(waitFor([&] { return !owner.qrCodes.empty(); }));
    EXPECT_FALSE(console->QrWindowVisible());
    EXPECT_TRUE(console->FormQrCode()->TimerGetQrCode().isActive());
    EXPECT_EQ(decode(owner.qrCodes.back()->AQrCodeImage, folder.path()), sim->qrPayload());
}

TEST_F(QrCodeTest, ThePageModeShowsThePageSmallerAndDoesNotPoll) {
    owner.qrHandler = true;
    openConsole(TFormQrCodeType::Ft_Http);
    EXPECT_TRUE(owner.has(T::Th_ConnectingFt_HTTP));
    EXPECT_TRUE(console->WindowVisible());
    EXPECT_FALSE(console->QrWindowVisible());
    ASSERT_TRUE(waitFor([&] { return run(q("!!document.querySelector('canvas')")).toBool(); }));
    // Longer than one 2000 ms polling interval, so a timer started late would have had time to
    // show.
    letRun(3000);
    EXPECT_FALSE(console->FormQrCode()->TimerGetQrCode().isActive());
    EXPECT_EQ(console->Zoom(), -2);
    // Chromium's zoom levels are powers of 1.2: level -2 is 1 / 1.44, a factor of about 0.694.
    EXPECT_NEAR(console->Page()->zoomFactor(), std::pow(1.2, -2), 1e-6);
}

TEST_F(QrCodeTest, ClosingTheWindowAsksWhetherToCancelTheLogin) {
    QStringList questions;
    bool answer = false;
    // Answers in the operator's place. `answer` is captured by reference, so setting it later
    // changes the reply without a new handler.
    TDialogs::setHandler([&](TDialogs::Kind, const QString&, const QString& text) {
        questions << text;
        return answer;
    });
    openConsole(TFormQrCodeType::Ft_Desktop);
    TFrmQRCode& window = *console->FormQrCode();
    ASSERT_TRUE(window.isVisible());
    // Refused first: the close must leave both the window and its polling as they were.
    window.close();
    EXPECT_EQ(questions, QStringList{q("Cancelar entrada ao Servidor de serviço?")});
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.TimerGetQrCode().isActive());

    answer = true;
    window.close();
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(window.TimerGetQrCode().isActive());
    EXPECT_TRUE(owner.has(T::Th_Abort)) << "the login is cancelled in the window mode";
    EXPECT_EQ(console->PaginaId(), 0);
}

TEST_F(QrCodeTest, AnAddressInsteadOfAPictureHidesTheWindow) {
    owner.qrHandler = true;
    openConsole(TFormQrCodeType::Ft_Desktop);
    ASSERT_TRUE(console->QrWindowVisible());
    // The page's own code may or may not have come by now, so the count is compared with itself
    // and not with a fixed number.
    const std::size_t before = owner.qrCodes.size();
    console->ProcessQrCode(BuildFromText<TQrCodeClass>(
        q(R"({"name":"getQrCode","result":{"AQrCode":"https://web.whatsapp.com/qr.png"}})")));
    EXPECT_FALSE(console->QrWindowVisible());
    EXPECT_EQ(owner.qrCodes.size(), before);
}
