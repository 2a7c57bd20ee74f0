// The sales screen's guard. A charge whose outcome is unknown is settled on the sales screen,
// which must then open at once whatever the backend does: the shift is read behind it, and a
// shift to open is asked for at the first opening after the charge is settled. The cart store
// is fetched here, not carried in the start-up script; the shift's reads leave meanwhile.
export async function salesScreenGuard(shiftGuard: () => Promise<void>): Promise<void> {
  const shiftRead = shiftGuard();
  const { hasUnsettledCharge } = await import("./checkout/unsettled-charge");
  if (!hasUnsettledCharge()) return shiftRead;
  shiftRead.catch(() => undefined);
}
