import { z } from "zod/mini";

// A `SupportedCurrencies` row as the screens read it.
export const supportedCurrencySchema = z.object({ id: z.number(), name: z.string() });
