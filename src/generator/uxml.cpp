#include "generator/uxml.h"

#include "shell/error.h"

#include <cmath>
#include <cstdlib>

namespace orbqz {

// ---------------------------------------------------------------- amounts

namespace {

// Beyond this the figure in ten-thousandths no longer fits a 64-bit integer; no budget is that big.
constexpr double kLargestExact = 9.0e14;

// The figure in hundredths, rounded first to ten-thousandths and then to hundredths, halves away
// from zero at both steps. Working in integers keeps 2.675 (stored as 2.67499999...) at 2.68,
// as the accountant reads it: the first step absorbs the binary error.
qint64 hundredths(double figure)
{
    const qint64 tenThousandths = std::llround(figure * 10000.0);
    const qint64 magnitude = (std::llabs(tenThousandths) + 50) / 100;
    return tenThousandths < 0 ? -magnitude : magnitude;
}

} // namespace

QString formatAmount(double figure)
{
    if (!std::isfinite(figure) || std::fabs(figure) >= kLargestExact)
        return QString::number(std::round(figure * 100.0) / 100.0, 'f', 2);
    const qint64 h = hundredths(figure);
    const qint64 magnitude = h < 0 ? -h : h;
    QString text = QString::number(magnitude / 100) + QLatin1Char('.')
                   + QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
    if (h < 0)
        text.prepend(QLatin1Char('-'));
    return text;
}

double roundAmount(double figure)
{
    if (!std::isfinite(figure) || std::fabs(figure) >= kLargestExact)
        return std::round(figure * 100.0) / 100.0;
    return double(hundredths(figure)) / 100.0;
}

bool isAmount(double figure)
{
    return std::isfinite(figure) && std::fabs(figure) < 1e15;
}

TXMLDadosType &TXMLPeriodicidadeType::addFigure(const QString &name, double figure)
{
    // The last guard before the court's file: a run never reports success with "nan" in it.
    if (!isAmount(figure))
        throw Error(QStringLiteral("O valor calculado para %1 não é um valor válido: %2")
                        .arg(name, QString::number(figure, 'g', 6)));
    TXMLDadosType &d = dados.add();
    d.properties = name;
    d.value = formatAmount(figure);
    return d;
}

// ---------------------------------------------------------------- serialisation

namespace {

void appendLatin1(QByteArray &out, const char *text)
{
    out.append(text);
}

// Attribute text in ISO-8859-1: markup characters and line breaks as references, characters beyond
// Latin-1 as numeric references. Control characters that XML 1.0 forbids even as references are
// left out so that the court's reader accepts the file.
void appendAttributeValue(QByteArray &out, const QString &value)
{
    const int n = int(value.size());
    for (int i = 0; i < n; ++i) {
        const char16_t u = value.at(i).unicode();
        char32_t code = u;
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(value.at(i + 1).unicode())) {
            code = QChar::surrogateToUcs4(u, value.at(i + 1).unicode());
            ++i;
        } else if (QChar::isSurrogate(u)) {
            code = 0xFFFD; // a lone half of a pair stands for nothing
        }
        switch (code) {
        case '&': appendLatin1(out, "&amp;"); continue;
        case '<': appendLatin1(out, "&lt;"); continue;
        case '>': appendLatin1(out, "&gt;"); continue;
        case '"': appendLatin1(out, "&quot;"); continue;
        case '\r': appendLatin1(out, "&#13;"); continue;
        case '\n': appendLatin1(out, "&#10;"); continue;
        case '\t': appendLatin1(out, "&#9;"); continue;
        default: break;
        }
        if (code < 0x20 || code == 0xFFFE || code == 0xFFFF)
            continue;
        if (code <= 0xFF)
            out.append(char(static_cast<unsigned char>(code)));
        else
            out.append("&#" + QByteArray::number(quint32(code)) + ';');
    }
}

class Writer {
public:
    QByteArray bytes;

    void open(int level, const char *element, std::initializer_list<std::pair<const char *, QString>> attributes,
              bool hasChildren)
    {
        bytes.append(QByteArray(level * 2, ' '));
        bytes.append('<');
        bytes.append(element);
        for (const auto &[name, value] : attributes) {
            bytes.append(' ');
            bytes.append(name);
            bytes.append("=\"");
            appendAttributeValue(bytes, value);
            bytes.append('"');
        }
        bytes.append(hasChildren ? ">\r\n" : "/>\r\n");
    }
    void close(int level, const char *element)
    {
        bytes.append(QByteArray(level * 2, ' '));
        bytes.append("</");
        bytes.append(element);
        bytes.append(">\r\n");
    }
};

} // namespace

QByteArray serializeDocument(const TXMLSistemaType &root)
{
    Writer w;
    w.bytes.reserve(1 << 16);
    w.bytes.append("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n");
    // The xsi prefix is declared on the root, beside the default namespace that every element below
    // belongs to; no element below carries a namespace declaration of its own.
    w.open(0, "sistema",
           {{"name", root.name},
            {"properties", root.properties},
            {"value", root.value},
            {"version", root.version},
            {"xmlns", root.xmlns},
            {"xmlns:xsi", root.xmlnsXsi},
            {"xsi:schemaLocation", root.schemaLocation}},
           root.cadastro.count() > 0);
    for (int c = 0; c < root.cadastro.count(); ++c) {
        const TXMLCadastroType &cadastro = root.cadastro.item(c);
        w.open(1, "cadastro", {{"name", cadastro.name}}, cadastro.opcao.count() > 0);
        for (int o = 0; o < cadastro.opcao.count(); ++o) {
            const TXMLOpcaoType &opcao = cadastro.opcao.item(o);
            w.open(2, "opcao", {{"name", opcao.name}, {"id", opcao.id}}, opcao.tipo.count() > 0);
            for (int t = 0; t < opcao.tipo.count(); ++t) {
                const TXMLTipoType &tipo = opcao.tipo.item(t);
                w.open(3, "tipo", {{"name", tipo.name}, {"value", tipo.value}, {"id", tipo.id}}, tipo.conta.count() > 0);
                for (int k = 0; k < tipo.conta.count(); ++k) {
                    const TXMLContaType &conta = tipo.conta.item(k);
                    w.open(4, "conta", {{"name", conta.name}, {"value", conta.value}, {"id", conta.id}},
                           conta.periodicidade.count() > 0);
                    for (int p = 0; p < conta.periodicidade.count(); ++p) {
                        const TXMLPeriodicidadeType &per = conta.periodicidade.item(p);
                        w.open(5, "periodicidade", {{"properties", QString::number(per.properties)}},
                               per.dados.count() > 0);
                        for (int d = 0; d < per.dados.count(); ++d) {
                            const TXMLDadosType &dados = per.dados.item(d);
                            w.open(6, "dados", {{"properties", dados.properties}, {"value", dados.value}}, false);
                        }
                        if (per.dados.count() > 0)
                            w.close(5, "periodicidade");
                    }
                    if (conta.periodicidade.count() > 0)
                        w.close(4, "conta");
                }
                if (tipo.conta.count() > 0)
                    w.close(3, "tipo");
            }
            if (opcao.tipo.count() > 0)
                w.close(2, "opcao");
        }
        if (cadastro.opcao.count() > 0)
            w.close(1, "cadastro");
    }
    if (root.cadastro.count() > 0)
        w.close(0, "sistema");
    return w.bytes;
}

} // namespace orbqz
