import { describe } from "vitest";
import {
  createServiceBackend,
  itFailsWithTheBackendError,
  itMakesQueries,
  itSendsEachCase,
  type ServiceCase,
} from "@/test/service-cases";
import { supportedCurrenciesQuery } from "./hooks";
import { listSupportedCurrencies } from "./service";

const backend = createServiceBackend();

const cases: ServiceCase[] = [
  [
    "every supported currency, all columns",
    (c) => listSupportedCurrencies(c),
    [{ body: [{ id: 1, name: "ARS" }] }],
    [{ call: "GET SupportedCurrencies?select=*" }],
    [{ id: 1, name: "ARS" }],
  ],
];

describe("currency services", () => {
  itSendsEachCase(backend, cases);
  itFailsWithTheBackendError(backend, cases, { message: "down" });
  itMakesQueries([
    [supportedCurrenciesQuery(backend.client), ["currencies", "supported"], undefined],
  ]);
});
