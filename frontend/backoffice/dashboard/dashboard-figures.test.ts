import { describe, expect, it } from "vitest";
import type { BranchWithShops } from "@/data/branch/types";
import {
  dayWording,
  kpiChange,
  localDay,
  paymentSlices,
  setupSuggestion,
  startTimeOptions,
  type SetupFacts,
} from "./dashboard-figures";
import { formatPercent } from "../format-percent";

const located: BranchWithShops = {
  id: 1,
  business_id: 42,
  name: "Centro",
  is_active: true,
  street_name: "Mitre",
  street_number: "120",
  location: "POINT(-58 -34)",
  shops: [],
};
const complete: SetupFacts = {
  logo: "logo.png",
  branches: [located],
  hasTerminals: true,
  hasWebStore: true,
  isBusinessActive: true,
};

describe("the dashboard's choices", () => {
  it("offers the whole day, then every half hour, labelled in hours", () => {
    expect(startTimeOptions).toHaveLength(49);
    expect(startTimeOptions[0]).toEqual({ value: "all", label: "Todo el día" });
    expect(startTimeOptions[16]).toEqual({ value: "07:30", label: "07:30 hs" });
    expect(startTimeOptions.at(-1)).toEqual({ value: "23:30", label: "23:30 hs" });
  });

  it("sends the local calendar day, even late in the evening", () => {
    const lateEvening = new Date(2026, 11, 17, 23, 45);
    expect(localDay(lateEvening)).toBe("2026-12-17");
    expect(localDay(new Date(2026, 0, 1, 0, 5))).toBe("2026-01-01");
  });

  it.each([
    ["today", new Date(2026, 11, 17, 8), { trigger: "Hoy", comparison: "ayer" }],
    [
      "another day",
      new Date(2026, 11, 3, 8),
      {
        trigger: new Date(2026, 11, 3).toLocaleDateString("es-AR", {
          day: "numeric",
          month: "short",
          year: "numeric",
        }),
        comparison: "el día anterior",
      },
    ],
    [
      "the same day of another year",
      new Date(2025, 11, 17, 8),
      {
        trigger: new Date(2025, 11, 17).toLocaleDateString("es-AR", {
          day: "numeric",
          month: "short",
          year: "numeric",
        }),
        comparison: "el día anterior",
      },
    ],
  ])("words %s", (_, chosen, expected) => {
    expect(dayWording(chosen, new Date(2026, 11, 17, 21))).toEqual(expected);
  });
});

describe("the change lines", () => {
  it.each([
    [null, 5, { tone: "rocket", text: "+100%" }],
    [null, 0, { tone: "waiting", text: "Esperando primeras ventas..." }],
    [12.345, 5, { tone: "up", text: "+12,3% vs ayer" }],
    [-100, 0, { tone: "down", text: "-100% vs ayer" }],
    [-2.96, 3, { tone: "down", text: "-3% vs ayer" }],
    [0, 3, { tone: "flat", text: "0% vs ayer" }],
  ] as const)("change %s with value %s", (change, value, expected) => {
    expect(kpiChange(change, value, "ayer")).toEqual(expected);
  });

  it("rounds every percentage to one decimal at most", () => {
    expect([33.333, 50, 0.05, 99.99].map(formatPercent)).toEqual(["33,3", "50", "0,1", "100"]);
  });
});

describe("the setup card", () => {
  it.each<[string, Partial<SetupFacts>, string, string | null]>([
    ["no logo", { logo: "" }, "Completa tu perfil", "settings"],
    [
      "a branch without its street number",
      { branches: [located, { ...located, id: 2, street_number: null }] },
      "Ubicación de tu Sucursal",
      "branches?editBranch=true",
    ],
    [
      "a web store only",
      { hasTerminals: false },
      "Conecta tu local físico",
      "terminals?create=true",
    ],
    ["terminals only", { hasWebStore: false }, "Vende por internet", "branches?newChannel=true"],
    ["an inactive business", { isBusinessActive: false }, "Activa tu negocio online", "settings"],
    ["everything set up", {}, "Centro de Crecimiento", null],
  ])("with %s", (_, facts, title, panelPath) => {
    const card = setupSuggestion({ ...complete, ...facts });
    expect(card.title).toBe(title);
    expect(card.panelPath).toBe(panelPath);
  });
});

describe("the payment slices", () => {
  it("names and colours the known methods and shows any other code as it is", () => {
    const slices = paymentSlices([
      { method: "CASH", amount_ars: 1000, currencies: [] },
      { method: "VIRTUAL_WALLET", amount_ars: 200, currencies: [] },
      { method: "CUSTOM", amount_ars: 300, currencies: [] },
      { method: "CARD", amount_ars: 400, currencies: [] },
    ]);
    expect(slices.map(({ name, colour }) => [name, colour])).toEqual([
      ["Efectivo", "#10b981"],
      ["Billetera Virtual", "#0ea5e9"],
      ["Mixto", "#a855f7"],
      ["CARD", "#94a3b8"],
    ]);
  });
});
