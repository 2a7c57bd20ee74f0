export const currencyKeys = {
  supported: ["currencies", "supported"] as const,
};
