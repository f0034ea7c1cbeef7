// The shutdown wait window on its own.
#include "BrowserFixture.h"

#include "bridge/console/TFrmAguarde.h"
#include "bridge/texts/TTranslatorInject.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>

TEST(WaitWindow, LooksAsSpecifiedAndClosesOnlyWhenAllowed) {
    // The language is set before the window is made, because the texts compared below are
    // Portuguese. It is set through a temporary object, so the choice outlives that object.
    TTranslatorInject().SetTranslator(TLanguageInject::TL_Portugues_BR);
    bool allowed = false;
    std::unique_ptr<IWaitWindow> made = TFrmAguarde::Factory()([&allowed] { return allowed; });
    auto* window = dynamic_cast<TFrmAguarde*>(made.get());
    ASSERT_NE(window, nullptr);
    window->Show();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->size(), QSize(298, 124));
    EXPECT_EQ(window->windowTitle(), u8("Aguarde.. Finalizando o serviço.."));
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(window->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(window->Panel()->width(), 81);
    EXPECT_EQ(window->Indicator()->minimum(), window->Indicator()->maximum()); // busy: animated
    EXPECT_EQ(window->Label()->text(), u8("Finalizando todas as threads com segurança"));
    EXPECT_TRUE(window->Label()->wordWrap());
    EXPECT_EQ(window->Label()->alignment(), Qt::AlignCenter);
    EXPECT_EQ(window->Label()->font().pointSize(), 10);

    // The predicate still answers false here, so the window must refuse to close and stay visible.
    window->close();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // sendEvent delivers the key directly and returns after it is handled, so visibility can be
    // checked on the next line without running the event loop.
    QCoreApplication::sendEvent(window, &escape);
    EXPECT_TRUE(window->isVisible());
    // The lambda holds this variable by reference, so changing it alters the answer the existing
    // window gets the next time it asks.
    allowed = true;
    window->close();
    EXPECT_FALSE(window->isVisible());
}

TEST(WaitWindow, FollowsTheInterfaceLanguage) {
    TTranslatorInject().SetTranslator(TLanguageInject::TL_English);
    TFrmAguarde window([] { return true; });
    EXPECT_EQ(window.windowTitle(), u8("Wait.. ZEzuved is Terminating.."));
    EXPECT_EQ(window.Label()->text(), u8("Terminating all threads safely"));
    // Puts Portuguese back, since the language outlives this test.
    TTranslatorInject().SetTranslator(TLanguageInject::TL_Portugues_BR);
}
