/*
 * Builds the chat history that the store benchmarks encode, decode and snapshot. Everything is
 * computed from the two counts, with no clock or random source, so equal arguments give an equal
 * history in every run and process. Messages alternate between question and reply, and some
 * questions carry an attachment record.
 */
#pragma once

#include "store/ChatRecords.h"

#include <vector>

namespace noravi::bench {

// A history of `conversations` conversations with `messages` messages each: questions and replies of
// realistic length in Spanish, with accents, markup and formulas.
inline std::vector<Conversation> makeHistory(int conversations, int messages) {
    const QString question = QStringLiteral(
        "¿Podés explicarme la ecuación de Nernst y cómo se aplica al potencial de reposo de la neurona? "
        "Necesito entender el rol del potasio y del sodio.");
    const QString reply = QStringLiteral(
        "## Potencial de equilibrio\n\nLa **ecuación de Nernst** relaciona el gradiente de concentración "
        "de un ion con el potencial eléctrico que lo equilibra:\n\n$$E_{ion} = "
        "\\frac{RT}{zF}\\ln\\frac{[ion]_e}"
        "{[ion]_i}$$\n\n- A 37 °C, $\\frac{RT}{F} \\approx 26{,}7\\,\\text{mV}$.\n- Para el potasio: "
        "$E_K \\approx -90\\,\\text{mV}$.\n- Para el sodio: $E_{Na} \\approx +60\\,\\text{mV}$.\n\n1. La "
        "membrana "
        "en reposo es mucho más permeable al potasio.\n2. Por eso el potencial de reposo (−70 mV) queda "
        "cerca "
        "de $E_K$.\n\nFijate que la bomba `Na⁺/K⁺-ATPasa` mantiene los gradientes: sin ella se disiparían. "
        "Correlación clínica: la **hiperpotasemia** despolariza la membrana y puede causar arritmias "
        "graves.");
    std::vector<Conversation> history;
    // The count must not be negative: the cast would turn it into a huge size. Zero gives an empty
    // history.
    history.reserve(std::size_t(conversations));
    const qint64 start = 1735700000000000;
    // The updatedAt step scatters the order: with 2000 conversations, c = 0, 1, 2 give slots 0,
    // 1919, 1838. No slot repeats, because 7919 and 2000 share no factor.
    for (int c = 0; c < conversations; ++c) {
        Conversation conversation;
        // The LL suffix makes the product 64-bit; an int would overflow from c = 2148.
        conversation.id = QString::number(start + c * 1000003LL);
        conversation.title = QStringLiteral("Fisiología de membrana — consulta %1").arg(c);
        conversation.createdAt = Timestamp(start + c * 1000003LL);
        // Unsorted on purpose: loading sorts by updatedAt.
        conversation.updatedAt = Timestamp(start + ((c * 7919) % conversations) * 60'000'000LL + 123);
        for (int m = 0; m < messages; ++m) {
            const bool isUser = m % 2 == 0;
            ChatMessage message;
            message.isUser = isUser;
            // Appending the number gives each message its own string, where plain copies would
            // share the literal's data.
            message.text = (isUser ? question : reply) + QStringLiteral(" (%1)").arg(m);
            // With 50 messages this picks 0, 10, 20, 30 and 40.
            if (isUser && m % 10 == 0) {
                message.attachmentName = QStringLiteral("Radiografía de tórax.png");
                // Depends on m alone, so the same paths recur in every conversation.
                message.attachmentPath =
                    QStringLiteral("C:\\Users\\estudiante\\AppData\\Roaming\\Noravi\\Noravi IA/"
                                   "attachments/attachment_%1.png")
                        .arg(start + m);
                message.attachmentExtension = QStringLiteral("png");
            }
            conversation.messages.append(message);
        }
        history.push_back(std::move(conversation));
    }
    return history;
}

} // namespace noravi::bench
