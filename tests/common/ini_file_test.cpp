// The INI files the program shares with the management system, and their code page.
#include "common/TCodepage1252.h"
#include "common/TIniFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class IniFile : public ::testing::Test {
protected:
    QTemporaryDir pasta;
    QString caminho = pasta.filePath(QStringLiteral("ERP.INI"));

    void grava(const QByteArray& conteudo) {
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
    }
    QByteArray conteudo() {
        QFile f(caminho);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(IniFile, MissingFileOrKeyReadsAsDefault) {
    TIniFile ini(caminho);
    EXPECT_EQ(ini.ReadString(QStringLiteral("SERVIDOR"), QStringLiteral("SERVIDOR LOGADO")), QString());
    grava("[SERVIDOR]\r\nOUTRA=1\r\n");
    EXPECT_EQ(
        ini.ReadString(QStringLiteral("SERVIDOR"), QStringLiteral("SERVIDOR LOGADO"), QStringLiteral("d")),
        QStringLiteral("d"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("NADA"), QStringLiteral("OUTRA")), QString());
}

TEST_F(IniFile, SectionsAndKeysIgnoreCaseAndBlanks) {
    grava("; comment\r\n[Servidor]\r\n  servidor logado = BRIVO \r\nX=a=b\r\n[ATUALIZADOR]\r\nCNPJ=12\r\n");
    TIniFile ini(caminho);
    EXPECT_EQ(ini.ReadString(QStringLiteral("SERVIDOR"), QStringLiteral("SERVIDOR LOGADO")),
              QStringLiteral("BRIVO"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("servidor"), QStringLiteral("x")), QStringLiteral("a=b"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("atualizador"), QStringLiteral("cnpj")), QStringLiteral("12"));
}

TEST_F(IniFile, TextIsWindows1252) {
    grava("[CHATBOT]\r\nNOME=Jo\xE3o \x80\r\n");
    TIniFile ini(caminho);
    EXPECT_EQ(ini.ReadString(QStringLiteral("CHATBOT"), QStringLiteral("NOME")), QStringLiteral(u"João €"));
    ASSERT_TRUE(ini.WriteString(QStringLiteral("CHATBOT"), QStringLiteral("NOME"), QStringLiteral(u"Açaí")));
    EXPECT_EQ(conteudo(), QByteArray("[CHATBOT]\r\nNOME=A\xE7\x61\xED\r\n"));
}

TEST_F(IniFile, WritingChangesOnlyItsKey) {
    grava(
        "; keep me\r\n[SERVIDOR]\r\nSERVIDOR LOGADO=BRIVO\r\n\r\n[ATUALIZADOR]\r\nCnpj=1\r\nVERSAO=3\r\n\r\n"
        "[OUTRA]\r\nK=v\r\n");
    TIniFile ini(caminho);
    ASSERT_TRUE(ini.WriteString(QStringLiteral("ATUALIZADOR"), QStringLiteral("CNPJ"), QStringLiteral("99")));
    EXPECT_EQ(
        conteudo(),
        QByteArray("; keep me\r\n[SERVIDOR]\r\nSERVIDOR LOGADO=BRIVO\r\n\r\n[ATUALIZADOR]\r\nCNPJ=99\r\n"
                   "VERSAO=3\r\n\r\n[OUTRA]\r\nK=v\r\n"));
    ASSERT_TRUE(ini.WriteString(QStringLiteral("servidor"), QStringLiteral("NOVA"), QStringLiteral("x")));
    ASSERT_TRUE(ini.WriteString(QStringLiteral("CHATBOT"), QStringLiteral("NUMERO"), QStringLiteral("55")));
    EXPECT_EQ(conteudo(),
              QByteArray("; keep me\r\n[SERVIDOR]\r\nSERVIDOR LOGADO=BRIVO\r\nNOVA=x\r\n\r\n[ATUALIZADOR]\r\n"
                         "CNPJ=99\r\nVERSAO=3\r\n\r\n[OUTRA]\r\nK=v\r\n[CHATBOT]\r\nNUMERO=55\r\n"));
}

TEST_F(IniFile, WritingCreatesTheFileAndKeepsUnixLineEnds) {
    TIniFile ini(caminho);
    ASSERT_TRUE(ini.WriteString(QStringLiteral("ATUALIZADOR"), QStringLiteral("CNPJ"), QStringLiteral("1")));
    EXPECT_EQ(conteudo(), QByteArray("[ATUALIZADOR]\r\nCNPJ=1\r\n"));
    grava("[A]\nK=1\n");
    ASSERT_TRUE(ini.WriteString(QStringLiteral("A"), QStringLiteral("K"), QStringLiteral("2")));
    EXPECT_EQ(conteudo(), QByteArray("[A]\nK=2\n"));
}

TEST_F(IniFile, GarbageAndMissingFilesGiveTheDefaults) {
    TIniFile ausente(caminho);
    EXPECT_FALSE(ausente.SectionExists(QStringLiteral("Path Defines")));
    EXPECT_TRUE(ausente.ReadBool(QStringLiteral("Path Defines"), QStringLiteral("GPU"), true));
    grava("[Path Defines]\r\nGPU=0\r\n");
    EXPECT_FALSE(TIniFile(caminho).ReadBool(QStringLiteral("path defines"), QStringLiteral("gpu"), true));
    grava(QByteArray("\x00\xff\xfe garbage [ no = section\n=novalue\n[Path Defines\nGPU=yes\n", 52));
    TIniFile lixo(caminho);
    EXPECT_TRUE(lixo.ReadBool(QStringLiteral("Path Defines"), QStringLiteral("GPU"), true));
    EXPECT_EQ(lixo.ReadInteger(QStringLiteral("Path Defines"), QStringLiteral("GPU"), 7), 7);
}

TEST(Windows1252, RoundTripsTheCharactersItHasAndMarksTheOthers) {
    const QString texto = QString::fromUtf8("ação €‚ — ™ 😀");
    const QByteArray bytes = TCodepage1252::codifica(texto);
    // Like the system's conversion, every UTF-16 unit without an equivalent becomes "?": an emoji gives two.
    EXPECT_EQ(bytes, QByteArray("a\xE7\xE3o \x80\x82 \x97 \x99 ??"));
    EXPECT_EQ(TCodepage1252::decodifica(bytes), QString::fromUtf8("ação €‚ — ™ ??"));
}

} // namespace
