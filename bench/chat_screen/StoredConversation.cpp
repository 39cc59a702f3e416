/*
 * Builds repeatable study conversations in Spanish from a message count and a seed. Questions and
 * replies are paired by a turn number, which picks the topic for both from one list. The turn and
 * the seed together number the formulas, so the same arguments give the same text.
 */
#include "StoredConversation.h"

namespace noravi::bench {

namespace {

const char* const kTopics[] = {
    "la bomba sodio-potasio",   "el ciclo cardíaco",      "la filtración glomerular", "la meiosis",
    "el epitelio respiratorio", "la hemostasia primaria", "el plexo braquial",        "la gastrulación",
    "la herencia ligada al X"};

QString reply(int turn, int seed) {
    const QString topic = QString::fromUtf8(kTopics[turn % std::size(kTopics)]);
    QString out = QStringLiteral("## Repaso %1: %2\n").arg(turn + 1).arg(topic);
    // The formula number is seed * 1000 + turn + 1: seed 2, turn 3 gives 2004 over 5. Numbers of
    // neighbouring seeds stay apart only below 1,000 turns, that is up to 2,000 messages.
    out += QStringLiteral("Para entender **%1** conviene partir de la función y después ir a la estructura. "
                          "La magnitud central es $x_{%2} = \\frac{%2}{%3}$, que conviene expresar en "
                          "unidades del `SI`.\n\n")
               .arg(topic)
               .arg(seed * 1000 + turn + 1)
               .arg(turn + 2);
    out += QStringLiteral("- Identificá las variables y su significado fisiológico.\n"
                          "- Compará el valor normal con el patológico.\n"
                          "- Relacioná cada hallazgo con un signo clínico.\n"
                          "1. Planteá la idea general.\n"
                          "2. Aplicala a un caso concreto.\n");
    if (turn % 3 == 0)
        out += QStringLiteral("$$\ny_{%1} = \\sqrt{%1 + \\frac{a}{b}}\n$$\n").arg(seed * 1000 + turn + 1);
    out += QStringLiteral("Si querés, seguimos con un caso clínico sobre %1.").arg(topic);
    return out;
}

} // namespace

QList<ChatMessage> storedStudyConversation(int count, int seed) {
    QList<ChatMessage> messages;
    // Messages 20 and 21 are both turn 10, so question and reply share topic 10 % 9 = 1. An odd
    // count ends on an unanswered question.
    for (int i = 0; i < count; ++i) {
        ChatMessage m;
        m.isUser = i % 2 == 0;
        m.text = m.isUser ? QStringLiteral("Explicame %1 con un ejemplo clínico, por favor.")
                                .arg(QString::fromUtf8(kTopics[(i / 2) % std::size(kTopics)]))
                          : reply(i / 2, seed);
        messages.append(m);
    }
    return messages;
}

} // namespace noravi::bench
