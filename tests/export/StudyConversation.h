/*
 * Builds a fixed chat in memory and the Markdown expected for its short form, so an exporter's
 * output can be compared with a known text. The first function appends one question with an
 * attachment and one formatted reply, then as many extra question and reply pairs as the caller
 * asks for. The second function repeats the title, attachment name and message texts by hand
 * instead of reading them from the first, so a change to any of those strings has to be made in
 * both.
 */
#pragma once

#include "store/ChatRecords.h"

namespace noravi::test {

// A conversation with what an export must carry: headings, lists, bold, code, inline and display formulas,
// an attachment and, when `longReplies` > 0, that many long replies that run over several pages.
inline Conversation studyConversation(int longReplies = 0) {
    Conversation c;
    c.id = QStringLiteral("1741944413589793");
    c.title = QStringLiteral("Ecuación de Nernst y potencial de reposo");
    // Microseconds since the epoch: 1741944413 whole seconds plus 589793 microseconds. updatedAt
    // is about 86 seconds later, which keeps the two stamps in order and distinct.
    c.createdAt = Timestamp(1741944413589793); // 2025-03-14 09:26:53 UTC
    c.updatedAt = Timestamp(1741944500000000);

    ChatMessage question;
    question.isUser = true;
    question.text = QStringLiteral("¿Me explicás la ecuación de Nernst? Te mando la consigna del práctico.");
    question.attachmentName = QStringLiteral("Práctico 3 — membrana.pdf");
    // Only the attachment's name turns up in the expected Markdown; this path does not.
    question.attachmentPath = QStringLiteral("/tmp/attachments/attachment_1.pdf");
    question.attachmentExtension = QStringLiteral("pdf");
    c.messages.append(question);

    // isUser stays at its default here, unlike in the questions, and the expected Markdown puts
    // this message under the "Noravi IA" heading.
    ChatMessage reply;
    reply.text =
        QStringLiteral("## Potencial de equilibrio\n"
                       "\n"
                       "La **ecuación de Nernst** da el potencial que equilibra el gradiente de un ion:\n"
                       "\n"
                       "$$E_{ion} = \\frac{RT}{zF}\\ln\\frac{[ion]_e}{[ion]_i}$$\n"
                       "\n"
                       "- A 37 °C, $\\frac{RT}{F} \\approx 26{,}7\\,\\text{mV}$.\n"
                       "- Para el potasio: $E_K \\approx -90\\,\\text{mV}$.\n"
                       "\n"
                       "1. La membrana en reposo es más permeable al potasio.\n"
                       "2. Por eso el reposo queda cerca de $E_K$.\n"
                       "\n"
                       "La bomba `Na+/K+-ATPasa` mantiene los gradientes.");
    c.messages.append(reply);

    // Each pass appends two messages, so the conversation holds 2 + 2 * longReplies: 3 gives 8.
    // Zero or a negative count leaves just the first question and reply.
    for (int i = 0; i < longReplies; ++i) {
        ChatMessage more;
        more.isUser = true;
        more.text = QStringLiteral("Ahora contame la ecuación de Goldman, paso a paso.");
        c.messages.append(more);
        ChatMessage longReply;
        QString text = QStringLiteral("### Ecuación de Goldman\n\n");
        for (int k = 1; k <= 24; ++k) {
            // A single arg() call replaces every %1, so step 7 carries its number in all three
            // places and a step that is lost or repeated in an export can be spotted.
            text +=
                QStringLiteral("%1. El paso %1 suma la permeabilidad relativa de cada ion, ponderada por su "
                               "concentración a cada lado de la membrana, y así se obtiene el término %1.\n")
                    .arg(k);
            // True at steps 6, 12, 18 and 24, so a long reply has four display formulas. The step
            // before ends in one newline and this text opens with another, which makes the blank
            // line that sets the formula apart; the numbering then goes on at 7, 13 and 19.
            if (k % 6 == 0) {
                text += QStringLiteral("\n$$V_m = \\frac{RT}{F}\\ln\\frac{P_K[K^+]_e + P_{Na}[Na^+]_e + "
                                       "P_{Cl}[Cl^-]_i}{P_K[K^+]_i + P_{Na}[Na^+]_i + P_{Cl}[Cl^-]_e}$$\n\n");
            }
        }
        text += QStringLiteral("Fijate que con $P_{Na} = 0$ y $P_{Cl} = 0$ vuelve a ser la de Nernst.");
        longReply.text = text;
        c.messages.append(longReply);
    }
    return c;
}

// What the Markdown export writes for studyConversation(), under its date line `date`.
inline QString studyConversationMarkdown(const QString& date) {
    // Matches the conversation with longReplies at 0 only. %1 must stay the sole placeholder,
    // since arg() would fill any other %1 with the date too. The reply has no newline at its end,
    // but the expected file does.
    return QStringLiteral("# Ecuación de Nernst y potencial de reposo\n"
                          "\n"
                          "_%1_\n"
                          "\n"
                          "---\n"
                          "\n"
                          "**Estudiante**\n"
                          "\n"
                          "¿Me explicás la ecuación de Nernst? Te mando la consigna del práctico.\n"
                          "\n"
                          "_Adjunto:_ Práctico 3 — membrana.pdf\n"
                          "\n"
                          "---\n"
                          "\n"
                          "**Noravi IA**\n"
                          "\n"
                          "## Potencial de equilibrio\n"
                          "\n"
                          "La **ecuación de Nernst** da el potencial que equilibra el gradiente de un ion:\n"
                          "\n"
                          "$$E_{ion} = \\frac{RT}{zF}\\ln\\frac{[ion]_e}{[ion]_i}$$\n"
                          "\n"
                          "- A 37 °C, $\\frac{RT}{F} \\approx 26{,}7\\,\\text{mV}$.\n"
                          "- Para el potasio: $E_K \\approx -90\\,\\text{mV}$.\n"
                          "\n"
                          "1. La membrana en reposo es más permeable al potasio.\n"
                          "2. Por eso el reposo queda cerca de $E_K$.\n"
                          "\n"
                          "La bomba `Na+/K+-ATPasa` mantiene los gradientes.\n")
        .arg(date);
}

} // namespace noravi::test
