/** An error answered in the REST dialect's JSON error shape ({code, message, details, hint}). */
export class ApiError extends Error {
  constructor(
    readonly status: number,
    readonly code: string,
    message: string,
    readonly details: string | null = null,
    readonly hint: string | null = null,
  ) {
    super(message);
  }

  toBody(): { code: string; message: string; details: string | null; hint: string | null } {
    return { code: this.code, message: this.message, details: this.details, hint: this.hint };
  }
}

export const badRequest = (code: string, message: string, details: string | null = null) =>
  new ApiError(400, code, message, details);

export const unknownColumn = (table: string, column: string) =>
  new ApiError(400, "42703", `column ${table}.${column} does not exist`);

/** The answer to a single-object read or write that matched zero or several rows. */
export const notOneRow = (count: number) =>
  new ApiError(
    406,
    "PGRST116",
    "Cannot coerce the result to a single JSON object",
    `The result contains ${count} rows`,
  );
