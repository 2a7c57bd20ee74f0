// The terminal's pairing: its device token and the paired terminal's record, persisted in
// the settings storage under "deviceToken" and "terminalData" so a restart stays paired.
import { z } from "zod/mini";
import { create } from "zustand";
import { orElse } from "@/data/rows";
import { settingsStorage } from "@/data/settings-storage";

export const DEVICE_TOKEN_KEY = "deviceToken";
export const TERMINAL_DATA_KEY = "terminalData";

export type PrinterSize = "80mm" | "58mm";

// A printer name is a system printer's name or "queue" (the backend print queue); an absent
// name means no printer. An absent size means "80mm".
export interface TerminalSettings {
  receiptPrinterName?: string;
  receiptPrinterSize?: PrinterSize;
  kitchenPrinterName?: string;
  kitchenPrinterSize?: PrinterSize;
}

// The record the pairing returns, kept as it comes; these are the fields the front end reads.
export interface TerminalData {
  id: number;
  name: string;
  businessId: number;
  branchId: number;
  shopId: number;
  settings?: TerminalSettings;
}

const deviceTokenSchema = z.string().check(z.minLength(1));
// The record is kept as the pairing returned it. The ids every query depends on must be
// there, or the file reads as unpaired; a damaged name or printer size is read as none rather
// than losing the pairing over it.
const printerSizeSchema = z.catch(z.optional(z.enum(["80mm", "58mm"])), undefined);
const printerNameSchema = z.catch(z.optional(z.string()), undefined);
export const terminalDataSchema = z.looseObject({
  id: z.number(),
  name: z.catch(z.string(), ""),
  businessId: z.number(),
  branchId: z.number(),
  // A terminal without a shop of its own is shop 0, as every backend call names it.
  shopId: orElse(z.number(), 0),
  settings: z.catch(
    z.optional(
      z.looseObject({
        receiptPrinterName: printerNameSchema,
        receiptPrinterSize: printerSizeSchema,
        kitchenPrinterName: printerNameSchema,
        kitchenPrinterSize: printerSizeSchema,
      }),
    ),
    undefined,
  ),
});

export interface TerminalState {
  isInitializing: boolean;
  isPaired: boolean;
  deviceToken: string | null;
  terminalData: TerminalData | null;
  init(): Promise<void>;
  setPairedInfo(deviceToken: string, terminalData: TerminalData): Promise<void>;
  clearPairedInfo(): Promise<void>;
  updateSettings(settings: Partial<TerminalSettings>): Promise<void>;
}

function withoutAbsentFields<T extends object>(record: T): T {
  return Object.fromEntries(Object.entries(record).filter(([, value]) => value !== undefined)) as T;
}

export const useTerminalStore = create<TerminalState>()((set, get) => ({
  isInitializing: true,
  isPaired: false,
  deviceToken: null,
  terminalData: null,

  // Never rejects: the start-up gate waits for isInitializing to fall, so an unreadable or
  // damaged settings file ends as unpaired, with the cause logged.
  async init() {
    set({ isInitializing: true });
    try {
      const storedToken = await settingsStorage.get(DEVICE_TOKEN_KEY);
      const storedData = await settingsStorage.get(TERMINAL_DATA_KEY);
      if (storedToken !== null && storedData !== null) {
        const deviceToken = deviceTokenSchema.parse(storedToken);
        const terminalData: TerminalData = terminalDataSchema.parse(storedData);
        set({ isPaired: true, deviceToken, terminalData });
      }
    } catch (failure) {
      console.error("Could not read the terminal's pairing; starting unpaired:", failure);
      set({ isPaired: false, deviceToken: null, terminalData: null });
    } finally {
      set({ isInitializing: false });
    }
  },

  async setPairedInfo(deviceToken, terminalData) {
    await settingsStorage.set(DEVICE_TOKEN_KEY, deviceToken);
    await settingsStorage.set(TERMINAL_DATA_KEY, terminalData);
    set({ isPaired: true, deviceToken, terminalData });
  },

  async clearPairedInfo() {
    await settingsStorage.remove(DEVICE_TOKEN_KEY);
    await settingsStorage.remove(TERMINAL_DATA_KEY);
    set({ isPaired: false, deviceToken: null, terminalData: null });
  },

  // A field given as undefined is removed from the record (the "none" printer choice).
  async updateSettings(settings) {
    const { terminalData } = get();
    if (!terminalData) return;
    const updated: TerminalData = {
      ...terminalData,
      settings: withoutAbsentFields({ ...terminalData.settings, ...settings }),
    };
    set({ terminalData: updated });
    await settingsStorage.set(TERMINAL_DATA_KEY, updated);
  },
}));
